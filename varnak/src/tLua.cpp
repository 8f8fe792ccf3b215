#include "varnak/include/tLua.h"

#include "varnak/include/kvLog.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcEvent.h"
#include "varnak/include/tcThreads.h"
#include "varnak/src/tLuaWatch.h"

extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>

lua_State* g_pLua = nullptr;

namespace
{
// The hook runs every kHookStep instructions, and at every call: a loop of few instructions around
// a bound routine that takes long would otherwise run far past the time limit between two counts.
constexpr int kHookStep = 1000;
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

double g_dTimeLimit = 10.0;
long long g_nBudget = 0;
// Depth of nested protected calls; the outermost one starts the clock and the count.
int g_nDepth = 0;
// The outermost call's script was stopped at the limit (it stays stopped until that call ends).
bool g_bStopped = false;
// Refusals of memory that reached a script as errors, ever: a call that saw one and failed with
// "not enough memory" ran out of memory, also when the script caught and raised the error again.
unsigned long long g_nRaisedRefusals = 0;

// A refused request, as the log line tells it.
struct Refusal
{
    size_t nSize = 0; // 0: none
    size_t nUsed = 0;
    bool bOverLimit = false;
};

// What one state's allocator knows: the bytes Lua holds for the state and its limit. Each state
// made by tLuaNewState has its own; it is deleted when the state's last block is freed, at the end
// of lua_close (Lua frees its main block last).
struct Account
{
    size_t nUsed = 0;
    size_t nLimit = kLuaDefaultMemoryLimit;
    bool bAlive = false; // some block was handed out
    // The latest refusal not yet logged. Lua collects garbage and asks for the same block once more
    // before it raises: a refusal that this second request turns into a success was no error.
    Refusal pending;
};

// Depth of bound C++ routines running (tLuaBoundCall); a nested protected call sets it to 0 for its
// run. Thread-local: a state belongs to the thread that made it.
thread_local int t_nBound = 0;
// The first refusal of an outermost call that the script saw as an error is logged, also when the
// script caught the error itself.
bool g_bRefusalLogged = false;

constexpr unsigned long long kMB = 1024 * 1024;

void LogPending(Account& account)
{
    const Refusal refusal = std::exchange(account.pending, Refusal{});
    if (refusal.nSize == 0)
        return;
    ++g_nRaisedRefusals;
    if (g_bRefusalLogged)
        return;
    g_bRefusalLogged = true;
    try
    {
        if (refusal.bOverLimit)
            kvLog(L"LUA ERROR: not enough memory: a script asked for %llu bytes more while its state held %llu MB, "
                  L"and scripts may hold at most %llu MB",
                  static_cast<unsigned long long>(refusal.nSize), refusal.nUsed / kMB, account.nLimit / kMB);
        else
            kvLog(L"LUA ERROR: not enough memory: the system refused a script %llu bytes",
                  static_cast<unsigned long long>(refusal.nSize));
    }
    catch (...)
    {
        // No memory for the line either; the script still gets its error.
    }
}

void Refuse(Account& account, size_t nSize, bool bOverLimit)
{
    // The same request refused twice: Lua raises now. A different one: the pending refusal was
    // raised, and the script went on.
    const bool bRetry = account.pending.nSize == nSize;
    if (account.pending.nSize != 0)
        LogPending(account);
    if (!bRetry)
        account.pending = Refusal{nSize, account.nUsed, bOverLimit};
}

// Lua's allocator contract: null for a block that cannot be had, and Lua raises "not enough memory"
// (mostly after a full collection and a second try). A block past the state's limit is refused too,
// but only while script code runs in a protected call of ours: not inside a bound C++ routine,
// where a Lua error would jump over the routine's C++ objects (it allocates little, and the
// script's next allocation is refused), and not outside every protected call, where an error would
// end the program (the program's own calls on the state between scripts).
void* Allocate(void* pUser, void* p, size_t nOld, size_t nSize)
{
    auto* pAccount = static_cast<Account*>(pUser);
    // Without a block, nOld tells the kind of object Lua makes, not a size.
    const size_t nHeld = p ? nOld : 0;
    if (nSize == 0)
    {
        std::free(p);
        pAccount->nUsed -= nHeld;
        if (pAccount->bAlive && pAccount->nUsed == 0)
            delete pAccount; // the state's last block: lua_close is done with it
        return nullptr;
    }
    const size_t nMore = nSize > nHeld ? nSize - nHeld : 0;
    if (nMore > 0 && pAccount->nLimit > 0 && g_nDepth > 0 && t_nBound == 0 &&
        (nMore > pAccount->nLimit || pAccount->nUsed + nMore > pAccount->nLimit))
    {
        Refuse(*pAccount, nMore, true);
        return nullptr;
    }
    void* pNew = std::realloc(p, nSize);
    if (!pNew)
    {
        Refuse(*pAccount, nMore, false);
        return nullptr;
    }
    if (nMore > 0 && pAccount->pending.nSize != 0)
    {
        if (pAccount->pending.nSize == nMore)
            pAccount->pending = Refusal{}; // the second try after the collection
        else
            LogPending(*pAccount);
    }
    pAccount->nUsed = pAccount->nUsed - nHeld + nSize;
    pAccount->bAlive = true;
    return pNew;
}

Account* AccountOf(lua_State* L)
{
    void* pUser = nullptr;
    return L && lua_getallocf(L, &pUser) == Allocate ? static_cast<Account*>(pUser) : nullptr;
}

int Panic(lua_State* L)
{
    const char* s = lua_tostring(L, -1);
    kvLog(L"LUA ERROR: unprotected error, ending the program: %S", s ? s : "(no message)");
    return 0; // Lua aborts
}

// Warnings come in pieces; a piece ending without "tocont" ends the message.
void Warn(void* ud, const char* szMessage, int bToContinue)
{
    auto* psPending = static_cast<std::string*>(ud);
    if (szMessage[0] == '@' && psPending->empty() && !bToContinue)
        return; // control messages ("@on", "@off")
    *psPending += szMessage;
    if (!bToContinue)
    {
        kvLog(L"LUA WARNING: %S", psPending->c_str());
        psPending->clear();
    }
}

// The clock and the count of one watched run: the outermost protected call, or a finaliser.
struct Run
{
    std::chrono::steady_clock::time_point start;
    long long nExecuted = 0;
};
Run g_script;
Run g_finaliser;

bool Expired(const Run& run)
{
    if (g_nBudget > 0)
        return run.nExecuted > g_nBudget;
    if (g_dTimeLimit > 0)
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - run.start;
        return elapsed.count() > g_dTimeLimit;
    }
    return false;
}

// Raises "<what> stopped after …" on L and from then on at every instruction, so that a script
// catching the error with pcall is stopped at its next instruction outside the protected call too.
void Stop(lua_State* L, lua_Hook hook, const char* szWhat)
{
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    // Without a position: the same words wherever the limit met the script.
    if (g_nBudget > 0)
        lua_pushfstring(L, "%s stopped after %I instructions", szWhat, static_cast<lua_Integer>(g_nBudget));
    else
        lua_pushfstring(L, "%s stopped after %d seconds", szWhat, static_cast<int>(g_dTimeLimit + 0.5));
    lua_error(L);
}

// Counts a hook event of a finaliser's run; past its limit, stops it.
void Watch(lua_State* L, lua_Debug* pInfo, Run& run, lua_Hook hook, const char* szWhat)
{
    if (pInfo->event == LUA_HOOKCOUNT)
        run.nExecuted += kHookStep;
    if (Expired(run))
        Stop(L, hook, szWhat);
}

void Hook(lua_State* L, lua_Debug* pInfo)
{
    if (g_nDepth == 0)
        return;
    if (pInfo->event == LUA_HOOKCOUNT)
        g_script.nExecuted += kHookStep;
    if (Expired(g_script))
    {
        g_bStopped = true;
        Stop(L, Hook, "script");
    }
}

// ----- Finalisers -----
// Lua runs a finaliser (__gc) with hooks off, so the time limit could never stop one. The
// finalisers scripts set through setmetatable run in a coroutine of their own instead, where the
// hook works: each gets the time limit (or the instruction budget) for itself, and its error or
// stop is logged like any script error. Finalisers do not nest: Lua makes no collection step while
// one runs.
void FinaliserHook(lua_State* L, lua_Debug* pInfo)
{
    Watch(L, pInfo, g_finaliser, FinaliserHook, "finaliser");
}

// The hook is the time limit: a script that set another, or none, could never be stopped.
int RefusedSetHook(lua_State* L)
{
    return luaL_error(L, "debug.sethook is not available to scripts: the program's time limit on scripts uses "
                         "the hook");
}

// The __gc a script gave, run in its own coroutine (upvalue 1: the script's finaliser).
int GuardedFinaliser(lua_State* L)
{
    lua_State* pRun = lua_newthread(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_xmove(L, pRun, 2);
    g_finaliser = Run{std::chrono::steady_clock::now(), 0};
    lua_sethook(pRun, FinaliserHook, kHookMask, kHookStep);
    int nResults = 0;
    // A collection step inside a bound routine may run the finaliser: its script code has the limit.
    const int nBound = std::exchange(t_nBound, 0);
    const int status = lua_resume(pRun, L, 1, &nResults);
    t_nBound = nBound;
    if (status == LUA_YIELD)
        kvLog(L"LUA ERROR: a finaliser yielded; the rest of it does not run");
    else if (status != LUA_OK)
    {
        const char* s = lua_tostring(pRun, -1);
        luaL_traceback(L, pRun, s ? s : "(error object is not a string)", 0);
        kvLog(L"LUA ERROR: in a finaliser: %S", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1); // the coroutine
    return 0;
}

// Puts a Lua function found as the metatable's __gc behind the guard above.
void GuardFinaliser(lua_State* L, int nMetatable)
{
    if (!lua_istable(L, nMetatable) || !lua_checkstack(L, 3))
        return;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, nMetatable);
    if (lua_isfunction(L, -1) && !lua_iscfunction(L, -1))
    {
        lua_pushcclosure(L, GuardedFinaliser, 1);
        lua_pushliteral(L, "__gc");
        lua_insert(L, -2);
        lua_rawset(L, nMetatable);
    }
    else
        lua_pop(L, 1);
}

// setmetatable and debug.setmetatable as the standard library has them, with the finaliser
// guarded.
int GuardedSetMetatable(lua_State* L)
{
    const int nType = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argexpected(L, nType == LUA_TNIL || nType == LUA_TTABLE, 2, "nil or table");
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL)
        return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    GuardFinaliser(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

int GuardedDebugSetMetatable(lua_State* L)
{
    const int nType = lua_type(L, 2);
    luaL_argexpected(L, nType == LUA_TNIL || nType == LUA_TTABLE, 2, "nil or table");
    lua_settop(L, 2);
    GuardFinaliser(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

// The standard library's routines that would take a script past the time limit, replaced.
void GuardLibraries(lua_State* L)
{
    lua_pushcfunction(L, GuardedSetMetatable);
    lua_setglobal(L, "setmetatable");
    if (lua_getglobal(L, "debug") == LUA_TTABLE)
    {
        lua_pushcfunction(L, GuardedDebugSetMetatable);
        lua_setfield(L, -2, "setmetatable");
        lua_pushcfunction(L, RefusedSetHook);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
    tLuaBoundPatternFunctions(L);
}

int MessageHandler(lua_State* L)
{
    const char* s = lua_tostring(L, 1);
    if (!s)
        s = luaL_tolstring(L, 1, nullptr);
    luaL_traceback(L, L, s, 1);
    return 1;
}

bool Refused(lua_State* L, int nPop)
{
    if (tcThreads::IsMainThread())
        return false;
    kvLog(L"LUA ERROR: a script call from a thread other than the main thread was refused");
    if (L)
        lua_pop(L, nPop);
    return true;
}

std::string g_sWarning; // the pieces of a warning of g_pLua or a test state
} // namespace

lua_State* tLuaNewState()
{
    auto* pAccount = new Account;
    lua_State* L = lua_newstate(Allocate, pAccount);
    if (!L)
    {
        // A state that failed after its first block has freed everything, and its account with it.
        if (!pAccount->bAlive)
            delete pAccount;
        return nullptr;
    }
    lua_atpanic(L, Panic);
    lua_setwarnf(L, Warn, &g_sWarning);
    luaL_openlibs(L);
    GuardLibraries(L);
    lua_sethook(L, Hook, kHookMask, kHookStep);
    return L;
}

lua_State* tLuaInit()
{
    if (Refused(nullptr, 0))
        return nullptr;
    if (!g_pLua)
        g_pLua = tLuaNewState();
    return g_pLua;
}

void tLuaDone()
{
    if (Refused(nullptr, 0) || !g_pLua)
        return;
    lua_State* L = g_pLua;
    tcEvent::DropAllLuaHandlers();
    g_pLua = nullptr;
    // Closing runs the finalisers still due. Each is stopped at the time limit, but one set past
    // the guard (by a metatable changed afterwards, or from C) would never end: the program must
    // not hang at its end for it, so a watchdog ends the process a second after the time limit.
    std::mutex lock;
    std::condition_variable closed;
    bool bClosed = false;
    const double dWait = (g_dTimeLimit > 0 ? g_dTimeLimit : 10.0) + 1.0;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> guard(lock);
            if (!closed.wait_for(guard, std::chrono::duration<double>(dWait), [&] { return bClosed; }))
            {
                kvLog(L"LUA ERROR: closing the script environment took more than %d seconds (a finaliser that "
                      L"does not end); the program ends without waiting for it",
                      static_cast<int>(dWait + 0.5));
                kvLogDone();
                _exit(0);
            }
        });
    lua_close(L);
    {
        std::lock_guard<std::mutex> guard(lock);
        bClosed = true;
    }
    closed.notify_one();
    watchdog.join();
}

bool tLuaPCall(lua_State* L, int nArgs, int nResults, wxString* psError, tLuaFailure* peFailure, bool bLogFailure)
{
    if (peFailure)
        *peFailure = tLuaFailure::None;
    if (Refused(L, nArgs + 1))
    {
        if (psError)
            *psError = "called from another thread";
        if (peFailure)
            *peFailure = tLuaFailure::Error;
        return false;
    }
    const int nBase = lua_gettop(L) - nArgs;
    lua_pushcfunction(L, MessageHandler);
    lua_insert(L, nBase);
    if (g_nDepth++ == 0)
    {
        g_script = Run{std::chrono::steady_clock::now(), 0};
        g_bRefusalLogged = false;
        g_bStopped = false;
        lua_sethook(L, Hook, kHookMask, kHookStep);
    }
    // Called from a bound routine (an event it triggers), the script code has the limit again.
    const int nBound = std::exchange(t_nBound, 0);
    const unsigned long long nRefusalsBefore = g_nRaisedRefusals;
    const int status = lua_pcall(L, nArgs, nResults, nBase);
    t_nBound = nBound;
    if (Account* pAccount = AccountOf(L))
        LogPending(*pAccount); // raised at the script's last request
    const bool bStopped = g_bStopped;
    if (--g_nDepth == 0)
        lua_sethook(L, Hook, kHookMask, kHookStep);
    lua_remove(L, nBase);
    if (status == LUA_OK)
        return true;
    const char* s = lua_tostring(L, -1);
    const std::string sMessage = s ? s : "(error object is not a string)";
    lua_pop(L, 1);
    if (peFailure)
    {
        if (bStopped)
            *peFailure = tLuaFailure::Stopped;
        else if (status == LUA_ERRMEM ||
                 (g_nRaisedRefusals != nRefusalsBefore && sMessage.find("not enough memory") != std::string::npos))
            *peFailure = tLuaFailure::OutOfMemory;
        else
            *peFailure = tLuaFailure::Error;
    }
    if (bLogFailure)
        kvLog(L"LUA ERROR: %S", sMessage.c_str());
    if (psError)
        *psError = wxString::FromUTF8(sMessage.data(), sMessage.size());
    return false;
}

bool tLuaRun(lua_State* L, const char* szChunk, const char* szName, wxString* psError, tLuaFailure* peFailure)
{
    if (peFailure)
        *peFailure = tLuaFailure::Error;
    if (Refused(nullptr, 0))
    {
        if (psError)
            *psError = "called from another thread";
        return false;
    }
    if (luaL_loadbuffer(L, szChunk, std::char_traits<char>::length(szChunk), szName) != LUA_OK)
    {
        const char* s = lua_tostring(L, -1);
        const std::string sMessage = s ? s : "(no message)";
        lua_pop(L, 1);
        kvLog(L"LUA ERROR: %S", sMessage.c_str());
        if (psError)
            *psError = wxString::FromUTF8(sMessage.data(), sMessage.size());
        return false;
    }
    return tLuaPCall(L, 0, 0, psError, peFailure);
}

void tLuaCountSteps(lua_State* L, long long nSteps)
{
    const lua_Hook hook = lua_gethook(L);
    if (hook == Hook && g_nDepth > 0)
    {
        g_script.nExecuted += nSteps;
        if (Expired(g_script))
        {
            g_bStopped = true;
            Stop(L, Hook, "script");
        }
    }
    else if (hook == FinaliserHook)
    {
        g_finaliser.nExecuted += nSteps;
        if (Expired(g_finaliser))
            Stop(L, FinaliserHook, "finaliser");
    }
}

void tLuaSetTimeLimit(double dSeconds)
{
    g_dTimeLimit = dSeconds;
}

double tLuaGetTimeLimit()
{
    return g_dTimeLimit;
}

void tLuaSetInstructionBudget(long long nInstructions)
{
    g_nBudget = nInstructions;
}

void tLuaSetMemoryLimit(lua_State* L, size_t nBytes)
{
    if (Account* pAccount = AccountOf(L))
        pAccount->nLimit = nBytes;
}

size_t tLuaGetMemoryLimit(lua_State* L)
{
    const Account* pAccount = AccountOf(L);
    return pAccount ? pAccount->nLimit : 0;
}

size_t tLuaGetMemoryInUse(lua_State* L)
{
    const Account* pAccount = AccountOf(L);
    return pAccount ? pAccount->nUsed : 0;
}

tLuaBoundCall::tLuaBoundCall()
{
    ++t_nBound;
}

tLuaBoundCall::~tLuaBoundCall()
{
    --t_nBound;
}

wxString kvFromUTF8LUA(const char* pText, size_t nLen)
{
    if (!pText)
        return wxString();
    return kvFromUTF8(std::string(pText, nLen));
}
