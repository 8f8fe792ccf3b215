// Connection routes: how the list is built, how transfers walk and reorder it, and what a
// transfer refuses. Every request goes to a loopback server of the test's own.
#include "tests/Shared/NetFixture.h"
#include "tests/harness/AssertRecorder.h"

#include "varnak/include/kvLog.h"

#include <curl/curl.h>

#include <algorithm>
#include <set>
#include <thread>

namespace
{
typedef std::vector<SConnectionRoute> Routes;

std::string Describe(const Routes& aRoutes)
{
    std::string s;
    for (const SConnectionRoute& route : aRoutes)
        s += "[" + tRouteText(route).utf8_string() + "]";
    return s;
}

struct BuildCase
{
    const char* szWhat;
    const wchar_t* szSystemProxy;
    const wchar_t* szUseProxy;
    const wchar_t* szStored;
    Routes aExpected;
    const wchar_t* szStoredAfter; // empty: nothing stored
};

TEST(ConnectionRouteBuilding, FollowsSystemProxyUseProxyAndStoredPreference)
{
    const SConnectionRoute direct{0, ""};
    const SConnectionRoute sys{1, "sys:8080"};
    const BuildCase aCases[] = {
        {"nothing stored, no proxy", L"", L"", L"", {direct}, L"0,"},
        {"system proxy, nothing stored", L"sys:8080", L"", L"", {sys, direct}, L"1,sys:8080"},
        {"stored direct swaps it first", L"sys:8080", L"", L"0,", {direct, sys}, L""},
        {"stored first route changes nothing", L"sys:8080", L"", L"1,sys:8080", {sys, direct}, L""},
        {"stored unknown proxy is inserted first", L"", L"", L"1,x:9", {{1, "x:9"}, direct}, L""},
        {"garbage counts as direct", L"sys:8080", L"", L"garbage", {direct, sys}, L""},
        {"quoted proxy", L"", L"", L"1,\"q:1\"", {{1, "q:1"}, direct}, L""},
        {"UseProxy goes first and is stored", L"sys:8080", L"user:3128", L"0,", {{1, "user:3128"}, sys, direct},
         L"1,user:3128"},
        {"UseProxy equal to the system proxy adds no route", L"sys:8080", L"sys:8080", L"", {sys, direct},
         L"1,sys:8080"},
        {"UseProxy beats a stored direct route", L"sys:8080", L"sys:8080", L"0,", {sys, direct}, L"1,sys:8080"},
        {"another kind is carried", L"", L"", L"7,z:1", {{7, "z:1"}, direct}, L""},
    };
    for (const BuildCase& c : aCases)
    {
        wxString sStoredAfter = "untouched";
        const Routes aRoutes = tBuildConnectionRoutes(c.szSystemProxy, c.szUseProxy, c.szStored, sStoredAfter);
        EXPECT_EQ(Describe(c.aExpected), Describe(aRoutes)) << c.szWhat;
        EXPECT_EQ(wxString(c.szStoredAfter), sStoredAfter) << c.szWhat;
    }
}

TEST(SystemProxy, VariablesAreNormalisedToHostAndPort)
{
    const std::pair<const char*, const char*> aCases[] = {
        {"http://proxy:3128/", "proxy:3128"},
        {"proxy:3128", "proxy:3128"},
        {"https://user:secret@proxy.example:8443", "proxy.example:8443"},
        {"  socks5://p:1/x ", "p:1"},
        {"", ""},
    };
    for (const auto& [szIn, szOut] : aCases)
        EXPECT_EQ(wxString(szOut), tNormaliseProxy(szIn)) << szIn;
}

using ConnectionRoutes = NetFixture;

TEST_F(ConnectionRoutes, InitStoresThePreferenceAndLogsTheRoutes)
{
    tcLogCapture log;
    EXPECT_EQ("[1,sys:8080][0,]", Describe(InitWith("sys:8080")));
    EXPECT_EQ("1,sys:8080", Preferred());
    EXPECT_TRUE(log.Contains("NETCONN:1,sys:8080"));
    EXPECT_TRUE(log.Contains("NETCONN:0,"));
    EXPECT_EQ("1,sys:8080", Stored("/Network", "PreferredConnection"));

    // A second start after a stop keeps the list, whatever the proxy is by then.
    CURLDone();
    SetSystemProxy("other:1");
    EXPECT_TRUE(CURLInit());
    EXPECT_EQ("[1,sys:8080][0,]", Describe(tGetConnectionRoutes()));
    EXPECT_EQ("other:1", tGetSystemProxy());
}

TEST_F(ConnectionRoutes, TheSecondRouteWinsSwapsFirstAndIsStored)
{
    LoopbackServer server;
    const wxString sDead = RefusingProxy();
    InitWith(sDead);
    tcLogCapture log;
    EXPECT_EQ("OK", tGetURL(wxString::FromUTF8(server.BaseURL() + "/a"), nullptr, 5, 30));
    EXPECT_EQ("[0,][1," + sDead.utf8_string() + "]", Describe(tGetConnectionRoutes()));
    EXPECT_EQ("0,", Preferred()); // this is the main thread: stored at once
    EXPECT_TRUE(log.Contains("TRY:1," + sDead));
    EXPECT_TRUE(log.Contains("RET:7"));
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ("GET /a HTTP/1.1", server.Requests()[0].sRequestLine);
}

TEST_F(ConnectionRoutes, TheThirdOfThreeWinsAndTheOrderTurnsRound)
{
    LoopbackServer server;
    const wxString sDeadUser = RefusingProxy();
    const wxString sDeadSystem = RefusingProxy();
    const Routes aBefore = InitWith(sDeadSystem, sDeadUser);
    ASSERT_EQ(3u, aBefore.size());
    EXPECT_EQ("OK", tGetURL(wxString::FromUTF8(server.BaseURL()), nullptr, 5, 30));
    EXPECT_EQ(Describe({aBefore[2], aBefore[1], aBefore[0]}), Describe(tGetConnectionRoutes()));
    EXPECT_EQ("0,", Preferred());
}

TEST_F(ConnectionRoutes, AllFailingReturnsTheLastCodeAndKeepsTheOrder)
{
    const Routes aBefore = InitWith(RefusingProxy());
    tcLogCapture log;
    const std::string sDeadURL = "http://127.0.0.1:" + std::to_string(LoopbackServer::RefusingPort()) + "/";
    EXPECT_EQ("", tGetURL(wxString::FromUTF8(sDeadURL), nullptr, 5, 30));
    EXPECT_TRUE(log.Contains("GetURL:All failed"));
    const std::vector<wxString> lines = log.Lines();
    const auto itLastRet = std::find_if(lines.rbegin(), lines.rend(), [](const wxString& s) { return s.StartsWith("RET:"); });
    ASSERT_NE(itLastRet, lines.rend());
    EXPECT_EQ("RET:7", *itLastRet);
    EXPECT_EQ(Describe(aBefore), Describe(tGetConnectionRoutes()));
}

TEST_F(ConnectionRoutes, AnHttpErrorFailsTheRouteAndTheNextIsTried)
{
    LoopbackServer server; // also the proxy of the first route
    server.Push({LoopbackServer::Reply::Kind::Answer, 500, "broken", {}});
    server.Push({LoopbackServer::Reply::Kind::Answer, 200, "fine", {}});
    InitWith(Proxy(server));
    tcLogCapture log;
    EXPECT_EQ("fine", tGetURL(wxString::FromUTF8(server.BaseURL() + "/r"), nullptr, 5, 30));
    EXPECT_TRUE(log.Contains("RET:22"));
    const std::vector<LoopbackServer::Request> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET " + server.BaseURL() + "/r HTTP/1.1", requests[0].sRequestLine); // through the proxy
    EXPECT_EQ("GET /r HTTP/1.1", requests[1].sRequestLine);
    EXPECT_EQ("0,", Preferred());
}

TEST_F(ConnectionRoutes, AnEmptyListIsAFailureNeverASuccess)
{
    LoopbackServer server;
    InitWith("");
    tResetConnectionRoutesForTest();
    tcLogCapture log;
    CURL* pCurl = curl_easy_init();
    ASSERT_NE(nullptr, pCurl);
    const std::string sURL = server.BaseURL();
    curl_easy_setopt(pCurl, CURLOPT_URL, sURL.c_str());
    EXPECT_NE(0, tGetURLPerformHelper(pCurl));
    curl_easy_cleanup(pCurl);
    EXPECT_TRUE(log.Contains("GetURL:All failed"));
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(ConnectionRoutes, ThreadsWinningOnDifferentRoutesLeaveAPermutation)
{
    LoopbackServer proxy;  // answers what it relays, except the requests of the second thread
    LoopbackServer target; // the direct route reaches it
    proxy.SetResponder(
        [](const LoopbackServer::Request& request)
        {
            LoopbackServer::Reply reply;
            if (request.sTarget.find("/two") != std::string::npos)
                reply.nStatus = 500;
            reply.sBody = "via proxy";
            return reply;
        });
    const Routes aBefore = InitWith(Proxy(proxy), RefusingProxy());
    ASSERT_EQ(3u, aBefore.size());

    // Once the other thread moved its route first, a thread may win there too: "/one" works over
    // either route, "/two" only directly.
    auto Fetch = [&](const char* szPath, std::set<std::string> asAllowed)
    {
        for (int i = 0; i < 25; ++i)
        {
            const std::string sBody = tGetURL(wxString::FromUTF8(target.BaseURL() + szPath), nullptr, 5, 30);
            EXPECT_TRUE(asAllowed.count(sBody)) << sBody;
        }
    };
    std::thread one(Fetch, "/one", std::set<std::string>{"via proxy", "OK"});
    std::thread two(Fetch, "/two", std::set<std::string>{"OK"});
    one.join();
    two.join();

    Routes aAfter = tGetConnectionRoutes();
    EXPECT_TRUE(std::is_permutation(aAfter.begin(), aAfter.end(), aBefore.begin(), aBefore.end()))
        << Describe(aAfter);
    RunMainThreadCalls();
    EXPECT_EQ(tRouteText(aAfter.front()), Preferred());
}

TEST_F(ConnectionRoutes, AWorkerHandsThePreferenceToTheMainThread)
{
    ASSERT_NE(nullptr, wxAppConsole::GetInstance());
    LoopbackServer server;
    InitWith(RefusingProxy());
    const wxString sBefore = Preferred();
    std::thread worker([&] { EXPECT_EQ("OK", tGetURL(wxString::FromUTF8(server.BaseURL()), nullptr, 5, 30)); });
    worker.join();
    EXPECT_EQ(sBefore, Preferred()); // not written from the worker
    RunMainThreadCalls();
    EXPECT_EQ("0,", Preferred());
}

TEST_F(ConnectionRoutes, FetchingBeforeInitReportsASoftAssertionAndSendsNothing)
{
    LoopbackServer server;
    AssertRecorder asserts;
    EXPECT_EQ("", tGetURL(wxString::FromUTF8(server.BaseURL()), nullptr, 5, 30));
    ASSERT_EQ(1u, asserts.asExpressions.size());
    EXPECT_EQ("[Soft]g_bCURLInitialized", asserts.asExpressions[0]);
    EXPECT_EQ("Internet", asserts.asFiles[0]);
    EXPECT_EQ(0u, server.RequestCount());
}

using Transfers = NetFixture;

TEST_F(Transfers, AnOverLongAddressIsRefusedNotCut)
{
    LoopbackServer server;
    InitWith("");
    tcLogCapture log;
    const std::string sBase = server.BaseURL() + "/?q=";
    EXPECT_EQ("", tGetURL(wxString::FromUTF8(sBase + std::string(16384 - sBase.size(), 'a')), nullptr, 5, 30));
    EXPECT_TRUE(log.Contains("too long"));
    EXPECT_EQ(0u, server.RequestCount());
    // Exactly the limit still goes.
    EXPECT_EQ("OK", tGetURL(wxString::FromUTF8(sBase + std::string(16383 - sBase.size(), 'a')), nullptr, 5, 30));
    EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(Transfers, ASilentServerEndsWithTheTimeOutCode)
{
    LoopbackServer server;
    server.SetDefault({LoopbackServer::Reply::Kind::Silent, 200, "", {}});
    InitWith("");
    tcLogCapture log;
    EXPECT_EQ("", tGetURL(wxString::FromUTF8(server.BaseURL()), nullptr, 5, 1));
    EXPECT_TRUE(log.Contains("RET:28")) << "CURLE_OPERATION_TIMEDOUT";
}

TEST_F(Transfers, ARedirectToALocalFileIsNotFollowed)
{
    LoopbackServer server;
    const std::string sSecret = WriteHomeFile("secret.txt", "do not read").utf8_string();
    server.Push({LoopbackServer::Reply::Kind::Answer, 302, "", {"Location: file://" + sSecret}});
    InitWith("");
    tcLogCapture log;
    std::vector<std::string> asHeaders;
    EXPECT_EQ("", tGetURL(wxString::FromUTF8(server.BaseURL()), &asHeaders, 5, 30));
    EXPECT_TRUE(log.Contains("RET:1")) << "CURLE_UNSUPPORTED_PROTOCOL";
    ASSERT_FALSE(asHeaders.empty());
    EXPECT_EQ("HTTP/1.1 302 Found\r\n", asHeaders[0]);
    EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(Transfers, OnlyWebAddressesAreFetched)
{
    InitWith("");
    const std::string sFile = WriteHomeFile("local.txt", "local bytes").utf8_string();
    EXPECT_EQ("", tGetURL(wxString::FromUTF8("file://" + sFile), nullptr, 5, 30));
}
} // namespace
