#pragma once

#include <wx/string.h>

#include <cstddef>

extern "C"
{
#include <lua.h>
}

// The library's Lua state, on which scripts and the script binding run. Main thread only: every
// function here refuses other threads with a log line.
//
// Errors: every call from C++ into Lua goes through tLuaPCall (or tLuaRun), which runs in
// protected mode, appends the traceback, logs a failure as one "LUA ERROR:" line and reports
// success. A script that runs too long is stopped with the error "script stopped after N seconds"
// (the limit of the outermost call); tests set an instruction budget instead. The limit holds
// inside the pattern functions of the string library too (string.find, match, gmatch and gsub
// count their matching steps as instructions), and scripts cannot change the hook that keeps it
// (debug.sethook raises an error). A call of another C routine (a bound routine, os.execute,
// io.read) is not interrupted: the script is stopped when it returns.
//
// Memory: each state made here counts the bytes Lua holds for it and has a limit (by default
// kLuaDefaultMemoryLimit). An allocation the system refuses, and one past the limit while script
// code runs in tLuaPCall or tLuaRun, is the Lua error "not enough memory" (Lua first collects
// garbage and tries again), never the end of the program: pcall catches it, and the state goes on
// working once the script's garbage is collected. The first refusal during an outermost protected
// call is logged ("LUA ERROR: not enough memory: ..."), also when the script catches the error.
// The limit is not applied inside a bound C++ routine (tLuaBoundCall), so that no error jumps over
// the routine's C++ objects, nor to the program's own calls on the state outside protected calls.

// The state; null before tLuaInit and after tLuaDone.
extern lua_State* g_pLua;

// Creates g_pLua with the standard libraries (once; later calls return it).
lua_State* tLuaInit();
// Closes g_pLua (collectors of script-owned objects run). Afterwards nothing may call into Lua.
void tLuaDone();

// Makes a state the way tLuaInit makes g_pLua (allocator, warnings, panic handler, libraries), for
// tests and tools; the caller closes it with lua_close.
lua_State* tLuaNewState();

// How a protected call failed.
enum class tLuaFailure
{
    None,
    Error,       // the script raised an error (or failed to compile)
    Stopped,     // it ran past the time limit (or the instruction budget)
    OutOfMemory, // it asked for more than the memory limit (or the system) gave
};

// Calls the function below nArgs arguments on L's stack. On success leaves nResults results and
// returns true; on failure logs "LUA ERROR: " with the message and traceback (unless bLogFailure
// is false), leaves nothing and returns false (the message in *psError and how it failed in
// *peFailure when given).
bool tLuaPCall(lua_State* L, int nArgs, int nResults, wxString* psError = nullptr, tLuaFailure* peFailure = nullptr,
               bool bLogFailure = true);
// Loads and runs a chunk of UTF-8 text in protected mode, as tLuaPCall.
bool tLuaRun(lua_State* L, const char* szChunk, const char* szName, wxString* psError = nullptr,
             tLuaFailure* peFailure = nullptr);

// Seconds a script may run (outermost protected call); 10 by default, 0 for no limit.
void tLuaSetTimeLimit(double dSeconds);
double tLuaGetTimeLimit();
// Stops scripts after this many virtual machine instructions per outermost call instead of by time
// (0 switches back to the time limit). For tests.
void tLuaSetInstructionBudget(long long nInstructions);

// The memory limit of a state made by tLuaNewState or tLuaInit: 256 MB, far beyond what a
// script's tables and texts need, and far below what would starve the program.
constexpr size_t kLuaDefaultMemoryLimit = size_t(256) * 1024 * 1024;
// Sets the bytes the state L may hold (0: no limit). A limit below what it holds already refuses
// every growth until the garbage is collected. Nothing for a state not made here.
void tLuaSetMemoryLimit(lua_State* L, size_t nBytes);
// The limit of L (0: none, or not a state made here).
size_t tLuaGetMemoryLimit(lua_State* L);
// The bytes Lua holds for L now (0 for a state not made here).
size_t tLuaGetMemoryInUse(lua_State* L);

// Marks, for its lifetime, a bound C++ routine that Lua called and that calls the Lua API while it
// holds C++ objects: the memory limit is not applied meanwhile (see above). Protected calls and
// finalisers inside it apply the limit again. Thread of the state.
class tLuaBoundCall
{
public:
    tLuaBoundCall();
    ~tLuaBoundCall();
    tLuaBoundCall(const tLuaBoundCall&) = delete;
    tLuaBoundCall& operator=(const tLuaBoundCall&) = delete;
};

// Text from a Lua string (UTF-8, read with its length so that zero bytes stay), malformed bytes as
// U+FFFD. Each call returns its own text.
wxString kvFromUTF8LUA(const char* pText, size_t nLen);
