// The whole program's fault reports, started as a child process on the test's display with the
// test's own home: a crash, a crash handler that hangs, and the upload of a pending archive.
#include "tests/harness/ChildProcess.h"
#include "tests/harness/LoopbackServer.h"
#include "tests/varnak/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>

namespace fs = std::filesystem;

namespace
{
// The program is looked up beside the running test binary, found through /proc/self/exe, so both
// must be built into the same folder.
fs::path BuiltProgram()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "lintrado";
}

fs::path Home()
{
    return TempHomeListener::Current();
}

// With the default name it gives the Pending folder itself, which the tests list and empty; with a
// name, a file inside it.
fs::path Pending(const std::string& sName = "")
{
    return Home() / ".local/share/Korvendel/Logs/Pending" / sName;
}

// Reads the whole log again on each call, so a WaitFor that polls it sees lines written while the
// program is still running.
std::string Log()
{
    return ReadBytes(Home() / ".local/share/Lintrado/Log64.txt");
}

// Counts the matches of pattern in sText. For example, a log holding the fatal line twice gives 2,
// so a check against 1 catches a report written twice.
int Count(const std::string& sText, const std::regex& pattern)
{
    return static_cast<int>(std::distance(std::sregex_iterator(sText.begin(), sText.end(), pattern), std::sregex_iterator()));
}

// Runs sCommand through the shell and keeps everything it writes to standard output, read in
// 4096-byte blocks until fread returns 0. If popen fails the result is empty, and the caller's
// comparison then fails.
std::string Capture(const std::string& sCommand)
{
    std::string sOut;
    FILE* p = popen(sCommand.c_str(), "r");
    if (!p)
        return sOut;
    char a[4096];
    size_t n;
    while ((n = fread(a, 1, sizeof a, p)) > 0)
        sOut.append(a, n);
    pclose(p);
    return sOut;
}

class FaultReportProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // This check fails rather than skips, so a program that was not built is reported.
        ASSERT_TRUE(fs::exists(BuiltProgram())) << BuiltProgram();
        // A stand-in for the desktop's opener that records what it was asked to open.
        WriteBytes(Home() / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"\n");
        // Owner rights include execute, which the shell needs. Start puts Home()/bin first on
        // PATH, so the program's xdg-open reaches this script, and each address it is given is
        // appended to opened.txt.
        fs::permissions(Home() / "bin/xdg-open", fs::perms::owner_all);
    }

    // Rewrites the whole settings file, so keys from an earlier call are dropped. sFaultReports is
    // the body of the App/FaultReports section, each line ending in a line break.
    void Configure(const std::string& sFaultReports)
    {
        WriteBytes(Home() / ".config/Korvendel/Lintrado.conf", "[App/FaultReports]\n" + sFaultReports);
    }

    // The program with the test hooks and the sanitizers' own fault handling switched off, so the
    // program's handler is in charge.
    std::unique_ptr<ChildProcess> Start(const std::string& sFault, int nAutoCloseMs)
    {
        std::vector<std::string> asEnv{"LINTRADO_TEST_AUTOCLOSE=" + std::to_string(nAutoCloseMs),
                                       "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_abort=0",
                                       "PATH=" + (Home() / "bin").string() + ":" + std::getenv("PATH")};
        // An empty fault gives a normal run. unsetenv also clears the variable in this test
        // process.
        if (!sFault.empty())
            asEnv.push_back("LINTRADO_TEST_FAULT=" + sFault);
        else
            unsetenv("LINTRADO_TEST_FAULT");
        auto pProgram = std::make_unique<ChildProcess>(BuiltProgram(), std::vector<std::string>{"x"}, asEnv);
        // EXPECT and not ASSERT, because gtest's ASSERT cannot be used in a function that returns
        // a value. A failed start then shows up at the caller's Wait.
        EXPECT_TRUE(pProgram->Started());
        return pProgram;
    }

    Watchdog m_watchdog{240};
};

TEST_F(FaultReportProcess, ACrashLeavesItsReportAndTheNextStartPacksIt)
{
    LoopbackServer server;
    Configure("ServiceAddress=" + server.BaseURL() + "\n");
    {
        // The long auto-close time keeps the window from closing before the fault happens.
        auto pProgram = Start("segv", 60000);
        ASSERT_TRUE(pProgram->Wait());
        // Even a segmentation fault must end by SIGABRT, so the handler ends the process by abort
        // once the report is written.
        EXPECT_EQ(SIGABRT, pProgram->Signal()) << "exit code " << pProgram->ExitCode();
    }
    const std::string sLog = Log();
    EXPECT_EQ(1, Count(sLog, std::regex("ERROR: FATAL EXCEPTION\n")));
    // Each memory figure must appear once, with at least six digits and a nonzero first digit,
    // that is at least 100000.
    for (const char* szName : {"WorkingSetSize", "PeakWorkingSetSize", "PagefileUsage", "PeakPagefileUsage"})
        EXPECT_EQ(1, Count(sLog, std::regex(std::string("MEMINFO:") + szName + "=[1-9][0-9]{5,}\n"))) << szName;

    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(Pending()))
        if (entry.path().extension() == ".crash")
            records.push_back(entry.path());
    ASSERT_EQ(1u, records.size());
    // The record's name without its .crash extension is the report's identifier: 32 uppercase hex
    // digits, which also name the error log.
    const std::string sGUID = records[0].stem().string();
    ASSERT_TRUE(std::regex_match(sGUID, std::regex("[0-9A-F]{32}"))) << sGUID;
    const fs::path errorLog = Home() / ".local/share/Lintrado/ErrorLogs" / ("ErrorLog_" + sGUID + ".txt");
    // The record holds just the error log's full path and a line break.
    EXPECT_EQ(errorLog.string() + "\n", ReadBytes(records[0]));
    const std::string sErrorLog = ReadBytes(errorLog);
    EXPECT_NE(std::string::npos, sErrorLog.find("Identifier: " + sGUID + "\n"));
    EXPECT_NE(std::string::npos, sErrorLog.find("ERROR: FATAL EXCEPTION")) << sErrorLog;

    // The opener runs on after the program ended.
    ASSERT_TRUE(WaitFor([] { return fs::exists(Home() / "opened.txt"); }));
    const std::string sOpened = ReadBytes(Home() / "opened.txt");
    // rfind with position 0 returns 0 only when sOpened starts with the report address on the
    // loopback server.
    EXPECT_EQ(0u, sOpened.rfind(server.BaseURL() + "/app/report.php?app=Lintrado1N", 0)) << sOpened;
    // The date in the address is URL-encoded: %20 for the space between date and time, and %3A for
    // each colon.
    EXPECT_TRUE(std::regex_search(sOpened, std::regex("&date=\\d{4}-\\d\\d-\\d\\d%20\\d\\d%3A\\d\\d%3A\\d\\d&os=")))
        << sOpened;
    EXPECT_NE(std::string::npos, sOpened.find("&type=exception&guid=" + sGUID + "&data=")) << sOpened;
    EXPECT_EQ(std::string::npos, sOpened.find("&assert=")) << sOpened;
    EXPECT_EQ(0u, server.RequestCount()); // the browser would have fetched it, not the program

    // The next start packs the record; with sending off the archive stays.
    Configure("ServiceAddress=" + server.BaseURL() + "\nAllowSend=0\n");
    {
        // An empty fault and a 200 ms auto-close give a normal run that ends by itself.
        auto pProgram = Start("", 200);
        ASSERT_TRUE(pProgram->Wait());
        EXPECT_EQ(0, pProgram->ExitCode());
    }
    EXPECT_FALSE(fs::exists(records[0]));
    const fs::path archive = Pending(sGUID + ".zip");
    ASSERT_TRUE(fs::exists(archive));
    // Python's zipfile reads the entry named ErrorLog_<GUID>.txt from the archive, which needs
    // python3 on PATH. The entry is stored under the bare file name.
    const std::string sPacked = Capture("python3 -c 'import sys, zipfile; "
                                        "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' '" +
                                        archive.string() + "' 'ErrorLog_" + sGUID + ".txt'");
    EXPECT_EQ(sErrorLog, sPacked);
    EXPECT_EQ(0u, server.RequestCount());
}

// Every way the program can end by a fatal signal leaves one report: the record in Pending names an
// error log that holds the fault's last log lines, and the process still ends by SIGABRT.
TEST_F(FaultReportProcess, EveryFatalSignalLeavesOneReport)
{
    Configure("");
    for (const char* szFault : {"segv", "abort", "terminate"})
    {
        SCOPED_TRACE(szFault);
        // Both folders are emptied before each fault kind, so the counts of one below cover only
        // this run.
        fs::remove_all(Pending());
        fs::remove_all(Home() / ".local/share/Lintrado");
        {
            auto pProgram = Start(szFault, 60000);
            ASSERT_TRUE(pProgram->Wait());
            EXPECT_EQ(SIGABRT, pProgram->Signal()) << "exit code " << pProgram->ExitCode();
        }
        EXPECT_EQ(1, Count(Log(), std::regex("ERROR: FATAL EXCEPTION\n")));
        std::vector<fs::path> records;
        for (const auto& entry : fs::directory_iterator(Pending()))
            if (entry.path().extension() == ".crash")
                records.push_back(entry.path());
        ASSERT_EQ(1u, records.size());
        const std::string sRecord = ReadBytes(records[0]); // the error log's path and a line end
        ASSERT_FALSE(sRecord.empty());
        // Drops the record's final line break to get the error log's path.
        const std::string sErrorLog = ReadBytes(fs::path(sRecord.substr(0, sRecord.size() - 1)));
        EXPECT_NE(std::string::npos, sErrorLog.find("Identifier: " + records[0].stem().string() + "\n")) << sErrorLog;
        EXPECT_NE(std::string::npos, sErrorLog.find("ERROR: FATAL EXCEPTION")) << sErrorLog;
    }
}

TEST_F(FaultReportProcess, AHangingHandlerIsEndedByItsAlarm)
{
    Configure("");
    auto pProgram = Start("hang", 60000);
    ASSERT_TRUE(pProgram->Wait());
    // The handler's alarm ends the process by SIGALRM instead of SIGABRT, after the fatal line is
    // already in the log.
    EXPECT_EQ(SIGALRM, pProgram->Signal()) << "exit code " << pProgram->ExitCode();
    EXPECT_EQ(1, Count(Log(), std::regex("ERROR: FATAL EXCEPTION\n")));
}

TEST_F(FaultReportProcess, AtStartAPendingArchiveIsSent)
{
    LoopbackServer server;
    Configure("ServiceAddress=" + server.BaseURL() + "\n");
    // Any .zip file in Pending counts as a pending archive, whatever it contains.
    WriteBytes(Pending("report.zip"), "archive bytes");
    // The long auto-close time keeps the program running while the send is awaited.
    auto pProgram = Start("", 120000);
    ASSERT_TRUE(WaitFor([] { return Log().find("Sent successfully") != std::string::npos; }));
    EXPECT_TRUE(WaitFor([] { return !fs::exists(Pending("report.zip")); }));
    const std::string sLog = Log();
    EXPECT_NE(std::string::npos, sLog.find(">>> PENDING NUM: 1\n"));
    ASSERT_EQ(1u, server.RequestCount());
    // The archive is sent as a multipart request, and its first part carries the file's bytes
    // unchanged.
    EXPECT_EQ("archive bytes", LoopbackServer::ParseMultipart(server.Requests()[0]).at(0).sContent);
    EXPECT_FALSE(fs::exists(Pending("report.zip.busy")));
}
} // namespace
