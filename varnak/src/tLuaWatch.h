#pragma once

// Between the Lua state's time limit (tLua.cpp) and the library routines of its own that run long
// without Lua instructions (tLuaPatterns.cpp). Not part of the library's public interface.

extern "C"
{
#include <lua.h>
}

// Counts nSteps of work done inside a library routine called from L towards the run that watches L
// (the script's outermost protected call, or a finaliser) as so many instructions; past the run's
// limit raises "script stopped after N seconds" (or "... instructions") on L as the hook does, and
// from then on at every instruction. Nothing for a thread no run watches. May not return: call it
// only where a Lua error may unwind (no C++ object with a destructor on the way).
void tLuaCountSteps(lua_State* L, long long nSteps);

// Puts string.find, string.match, string.gmatch and string.gsub of L's string library behind the
// time limit: the same results and errors as the standard functions, with their matching counted
// through tLuaCountSteps. Expects the string library open on L.
void tLuaBoundPatternFunctions(lua_State* L);
