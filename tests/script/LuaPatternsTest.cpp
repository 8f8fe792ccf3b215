// The string library's pattern functions on the library's Lua state: the same answers and errors as
// Lua's own, and a limit that holds inside them; the hook that keeps the limit cannot be removed.

#include "varnak/include/tLua.h"

#include "varnak/include/kvLog.h"
#include "varnak/include/tcThreads.h"

#include <gtest/gtest.h>

#include <string>

// Lua's headers declare C functions; without C linkage the calls to luaL_newstate, luaL_openlibs
// and luaL_dostring below would look for C++ names and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

namespace
{
// Every result of a call, with its type, as one line; an error as "error: <message>".
const char* const kszShow = R"lua(
    function show(ok, ...)
      if not ok then return "error: " .. tostring((...)) end
      local parts = {}
      for i = 1, select("#", ...) do
        local v = select(i, ...)
        if type(v) == "table" then
          local items = {}
          for _, item in ipairs(v) do items[#items + 1] = type(item) .. ":" .. tostring(item) end
          v = "{" .. table.concat(items, ",") .. "}"
        end
        parts[#parts + 1] = type(v) .. ":" .. tostring(v)
      end
      return table.concat(parts, " ")
    end
    function collect(s, p, init)
      local t = {}
      for a, b in string.gmatch(s, p, init) do t[#t + 1] = b and (tostring(a) .. "|" .. tostring(b)) or a end
      return t
    end)lua";

// Runs one expression on one state and turns its outcome into a line that can be compared across
// states. For example, "string.gsub('aaaa', 'a', 'b', 2)" gives show(true, "bbaa", 2), which is
// "string:bbaa number:2". A raised error gives "error: <message>". A chunk that fails to compile
// or run gives "(test chunk failed) ..." instead, and it does so on both states alike.
std::string Answer(lua_State* L, const std::string& sExpression)
{
    // The case text follows "return" inside a function, so it must be an expression list. pcall
    // then catches errors raised while it runs, such as the ones malformed patterns raise.
    const std::string sChunk = "return show(pcall(function() return " + sExpression + " end))";
    // show always returns one string, so exactly one result is asked for.
    if (luaL_loadstring(L, sChunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
    {
        // The error value may not be a string or number, in which case lua_tostring gives null;
        // the guard keeps the message empty then.
        const char* s = lua_tostring(L, -1);
        const std::string sError = std::string("(test chunk failed) ") + (s ? s : "");
        // Popping keeps both stacks empty between the hundred-odd cases, so no case sees what an
        // earlier one left.
        lua_pop(L, 1);
        return sError;
    }
    // The text is copied into a std::string before the pop, because the pointer lua_tostring
    // returns is only guaranteed while the value stays on the stack.
    std::string sAnswer = lua_tostring(L, -1);
    lua_pop(L, 1);
    return sAnswer;
}

// Each test gets a fresh library state with show and collect defined, so no case inherits globals
// or limits from another test's state.
class LuaPatterns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Script calls from any thread other than the main thread are refused (the state tests
        // check this), so this thread is marked as the main one before the state is used.
        tcThreads::SetMainThread();
        m_L = tLuaNewState();
        // The chunk name "=show" is what appears in any error from these helpers; ASSERT ends the
        // test at once if they do not load.
        ASSERT_TRUE(tLuaRun(m_L, kszShow, "=show"));
    }
    void TearDown() override
    {
        // The budget setter takes no state, so the value would outlast this fixture's state; it is
        // reset before closing so the budget pass below cannot leak into later tests.
        tLuaSetInstructionBudget(0);
        lua_close(m_L);
    }
    lua_State* m_L = nullptr;
};

// Lua's own functions on a plain state against the library's state, case by case: captures,
// positions, anchors, sets, balances, frontiers, back-references, empty matches, zero bytes, start
// positions, every replacement kind, and the errors of malformed patterns and replacements.
TEST_F(LuaPatterns, AnswerAsLuasOwnFunctions)
{
    // A plain state with the standard libraries is the reference: whatever Lua's own functions
    // answer there, the library's state must answer too.
    lua_State* pPlain = luaL_newstate();
    luaL_openlibs(pPlain);
    ASSERT_EQ(luaL_dostring(pPlain, kszShow), LUA_OK);
    lua_getglobal(pPlain, "string");
    lua_getfield(pPlain, -1, "find");
    lua_getglobal(m_L, "string");
    lua_getfield(m_L, -1, "find");
    // If both pointers were the same, the library's state would be running Lua's own string.find,
    // and comparing answers would prove nothing.
    EXPECT_NE(lua_tocfunction(pPlain, -1), lua_tocfunction(m_L, -1)) << "the state has its own functions";
    // Clears the string table and find from both stacks, so Answer starts from an empty stack on
    // each state.
    lua_settop(pPlain, 0);
    lua_settop(m_L, 0);

    // Each entry is Lua source. A doubled backslash in C++ reaches Lua as one, so '\\0' is Lua's
    // escape for a zero byte.
    const char* const aszCases[] = {
        // find
        "string.find('hello world', 'o w')",
        "string.find('hello', 'l+')",
        "string.find('hello', 'l', -2)",
        "string.find('hello', 'l', -100)",
        "string.find('hello', 'xyz')",
        "string.find('a.b', '.', 1, true)",
        "string.find('a.b', '%.')",
        "string.find('abc', '', 10)",
        "string.find('abc', '', 4)",
        "string.find('abc', '', 0)",
        "('abc'):find('b()')",
        "string.find('a\\0b', '\\0', 1, true)",
        "string.find('a\\0b', '\\0b')",
        "string.find('a\\0b', '[\\0]')",
        "string.find('a$b', '$b')",
        "string.find('ab', 'b$')",
        "string.find('aXb', '^a')",
        "string.find('baXb', '^a')",
        "string.find('aaab', 'a-b')",
        "string.find('aaab', 'a*b')",
        "string.find('b', 'a?b')",
        "string.find('abab', 'ab', 2)",
        // match
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('  trim me  ', '^%s*(.-)%s*$')",
        "string.match('THE (quick) fox', '%((%a+)%)')",
        "string.match('f(a(b)c)d', '%b()')",
        "string.match('f(a(b c', '%b()')",
        "string.match('hello', '()ll()')",
        "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.match('THE (quick) fox', '%f[%A]')",
        "string.match('abcabc', '(abc)%1')",
        "string.match('abcab', '(abc)%1')",
        "string.match(']x', '[]]')",
        "string.match('x]', '[%]]')",
        "string.match('a-z', '[a%-]+')",
        "string.match('b-', '[a-c]+')",
        "string.match('1,2', '[^%d]')",
        "string.match('Ab1_ ', '[%w_]+')",
        "string.match('\\t x', '%s+()')",
        "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')",
        "string.match('caf\\195\\169!', '[\\128-\\255]+')",
        "string.match('Aa', '%u%l')",
        "string.match('a.b', '%p')",
        "string.match('F0z', '%x+')",
        "string.match('\\1x', '%c')",
        "string.match('ab', '%g%G?')",
        "string.match('aZ', '%Z')",
        "string.match('a\\0', '%z')",
        "string.match('xyz', '.-$')",
        "string.match('xyz', '(x)(y)(z)')",
        "string.match('', '')",
        "string.match('abc', '((a)(b))')",
        // gmatch
        "collect('one two  three', '%a+')",
        "collect('k=v, a=b', '(%w+)=(%w+)')",
        "collect('abc', '')",
        "collect('abc', '()')",
        "collect('hello world', '%a+', 4)",
        "collect('hello', '%a+', 10)",
        "collect('^a^a', '^a')",
        "collect('aaa', 'a*')",
        // gsub
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('abc', '%w', '%0%0')",
        "string.gsub('abc', 'b', '%%')",
        "string.gsub('hello world', '%w+', function(w) return w:upper() end)",
        "string.gsub('hello world', '%w+', function(w) if w == 'world' then return false end return 'X' end)",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('$name is $unknown', '%$(%w+)', {name = 'Ann'})",
        "string.gsub('aaaa', 'a', 'b', 2)",
        "string.gsub('aaaa', 'a', 'b', 0)",
        "string.gsub('aaaa', 'a', 'b', -1)",
        "string.gsub('hello', '^h', 'H')",
        "string.gsub('hello', '^x', 'H')",
        "string.gsub('abc', '', '-')",
        "string.gsub('abc', 'x*', '-')",
        "string.gsub('abc', '()', '%1')",
        "string.gsub('abc', 'b', 5)",
        "string.gsub('abc', '(b)', function(a) return a, 'ignored' end)",
        "string.gsub('a b', '%s', '%0')",
        // errors
        "string.match('a', '(')",
        "string.match('a', '%')",
        "string.match('a', '[a')",
        "string.match('a', '[')",
        "string.match('a', '%1')",
        "string.match('a', '(a)%2')",
        "string.match('a', '%f')",
        "string.match('a', '%fa')",
        "string.match('a', '%b')",
        "string.match('a', '%ba')",
        "string.match('a', ')')",
        "string.match('a', string.rep('(', 33) .. 'a' .. string.rep(')', 33))",
        "string.match(string.rep('a', 250), string.rep('a?', 250))",
        "string.gsub('abc', 'b', '%')",
        "string.gsub('abc', 'b', '%2')",
        "string.gsub('abc', 'b', '%x')",
        "string.gsub('abc', 'b', function() return {} end)",
        "string.gsub('abc', 'b', true)",
        "string.gsub('abc', '(b', 'x')",
        "string.find({}, 'a')",
        "string.find('a', nil)",
        "string.find('a', 'a', 'x')",
        "string.gmatch('a', '(')()",
    };
    // Each case runs on both states; the case text is printed with any mismatch.
    for (const char* szCase : aszCases)
        EXPECT_EQ(Answer(m_L, szCase), Answer(pPlain, szCase)) << szCase;
    lua_close(pPlain);
}

// Patterns that backtrack for hours in one call, and a script that tries to take the hook away, are
// stopped at the limit: also when the script catches the error, inside a coroutine, and by the
// clock as well as by the instruction budget. The state goes on working.
TEST_F(LuaPatterns, TheLimitHoldsInsidePatternsAndTheHookStays)
{
    // long is 30000 'a's with no 'b', and slow is ten lazy 'a-' items followed by 'b'. Every start
    // position tries every way of sharing the run of 'a's among the ten items before it gives up.
    // hay and needle make a plain search that starts about 200000 times and compares up to 200000
    // bytes each time.
    ASSERT_TRUE(tLuaRun(m_L,
                        "long = string.rep('a', 30000)\n"
                        "slow = string.rep('a-', 10) .. 'b'\n"
                        "hay = string.rep('a', 400000)\n"
                        "needle = string.rep('a', 200000) .. 'b'\n",
                        "=setup"));
    // Every case must end as Stopped. "caught" sets done only if running goes on past the caught
    // stop, and this is checked after the loop. The two hook cases call debug.sethook under pcall,
    // which swallows its refusal, and then loop forever.
    const struct
    {
        const char* szWhat;
        const char* szScript;
    } aCases[] = {
        {"find", "string.find(long, slow)"},
        {"match", "long:match('(' .. slow .. ')')"},
        {"gmatch", "for w in long:gmatch(slow) do end"},
        {"gsub", "long:gsub(slow, 'x')"},
        {"plain find of a long needle", "hay:find(needle, 1, true)"},
        {"caught", "pcall(string.find, long, slow) done = true"},
        {"in a coroutine", "coroutine.wrap(function() return long:find(slow) end)()"},
        {"hook taken away", "pcall(debug.sethook) while true do end"},
        {"hook taken from a coroutine",
         "pcall(debug.sethook, coroutine.running()) coroutine.wrap(function() pcall(debug.sethook) "
         "while true do end end)()"},
    };
    // The first pass stops scripts by a budget of 100000 instructions. The second sets the budget
    // to 0 and the time limit to 0.2 seconds, so only the clock can stop them.
    for (const bool bByClock : {false, true})
    {
        tLuaSetInstructionBudget(bByClock ? 0 : 100000);
        // The previous time limit is saved and restored after each pass, so the budget pass and
        // later tests run with the default.
        const double dLimit = tLuaGetTimeLimit();
        if (bByClock)
            tLuaSetTimeLimit(0.2);
        for (const auto& c : aCases)
        {
            SCOPED_TRACE(std::string(c.szWhat) + (bByClock ? " (clock)" : " (budget)"));
            // Collects the log lines written while this case runs; the stopped runs log their
            // errors.
            tcLogCapture log;
            wxString sError;
            tLuaFailure eFailure = tLuaFailure::None;
            // A stop by either limit must be reported as Stopped, not as the Error kind an
            // ordinary script error gets.
            EXPECT_FALSE(tLuaRun(m_L, c.szScript, "=hostile", &sError, &eFailure));
            EXPECT_EQ(eFailure, tLuaFailure::Stopped) << sError;
            EXPECT_TRUE(sError.StartsWith("script stopped after")) << sError;
        }
        tLuaSetTimeLimit(dLimit);
    }
    // Sets a budget again, so the checks below are bounded themselves.
    tLuaSetInstructionBudget(100000);
    lua_getglobal(m_L, "done");
    EXPECT_TRUE(lua_isnil(m_L, -1)) << "the script went on after catching the stop";
    lua_pop(m_L, 1);

    wxString sError;
    tLuaFailure eFailure = tLuaFailure::None;
    // debug.sethook cannot be called by scripts at all; the call is an ordinary Error, not a stop.
    EXPECT_FALSE(tLuaRun(m_L, "debug.sethook()", "=unhook", &sError, &eFailure));
    EXPECT_EQ(eFailure, tLuaFailure::Error);
    EXPECT_TRUE(sError.Contains("debug.sethook is not available to scripts")) << sError;
    // The match runs from position 1 to the end, so its second result is 30000. A non-nil gethook
    // shows the hook survived every attempt to remove it.
    EXPECT_TRUE(
        tLuaRun(m_L, "ok = select(2, string.find(long, 'a+b?$')) == 30000 and debug.gethook() ~= nil", "=after"));
    lua_getglobal(m_L, "ok");
    EXPECT_TRUE(lua_toboolean(m_L, -1));
    lua_pop(m_L, 1);
}
} // namespace
