/*
 * Keeps the runtime's per-state record and performs registration. tolua_open must run first on a
 * state. It stores a StateData in a registry userdata whose collector frees it, lists the state's
 * main thread among the open states, and creates the registry tables the other functions share,
 * including the __gc closure every class metatable gets. Each registered type name has a metatable
 * mapped both ways in the registry (name to table, table to name), a "const " twin, and a
 * tolua_super set naming what it counts as. Library destruction notices reach tolua_released,
 * which empties the object's boxes in each open state of the calling thread.
 */
#include "script/tolua.h"

#include "script/tolua_internal.h"
#include "varnak/include/tObjectLife.h"
#include "varnak/include/tcEvent.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Everything below that runs inside a wrapper body uses raw table access and no metamethods: see
// the error contract in tolua.h.

namespace tolua_detail
{
namespace
{
// Never destroyed: destruction notices of static objects arrive during static destruction.
std::vector<lua_State*>& OpenStates()
{
    static auto* pStates = new std::vector<lua_State*>;
    return *pStates;
}

int StateDataGc(lua_State* L)
{
    // The record is freed only once: the slot is nulled, so Data finds nothing afterwards.
    auto* pp = static_cast<StateData**>(lua_touserdata(L, 1));
    if (pp && *pp)
    {
        auto& states = OpenStates();
        // Taken off the list that destruction notices walk, and its watch is ended, so that on and
        // off calls to tWatchDestroyed stay paired.
        states.erase(std::remove(states.begin(), states.end(), (*pp)->pMain), states.end());
        if ((*pp)->bWatching)
            tWatchDestroyed(false);
        delete *pp;
        *pp = nullptr;
    }
    return 0;
}

void DestroyedNotice(const void* p)
{
    tolua_released(p);
}
} // namespace

StateData* Data(lua_State* L)
{
    // The key is the address of kStateKey as a light userdata. The result is null before
    // tolua_open and after the record is collected.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kStateKey);
    auto* pp = static_cast<StateData**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return pp ? *pp : nullptr;
}

void RegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

bool IsMade(lua_State* L, const void* p)
{
    const StateData* pData = Data(L);
    return pData && pData->made.count(p) > 0;
}

bool IsBox(lua_State* L, int lo)
{
    // The metatable is looked up in the registry. NewMetatable maps every registered metatable to
    // its name string, so any other metatable gives no string.
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool b = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return b;
}

void** BoxSlot(lua_State* L, int lo)
{
    return IsBox(L, lo) ? static_cast<void**>(lua_touserdata(L, lo)) : nullptr;
}

bool TypeCounts(lua_State* L, int mtIndex, const char* type)
{
    // The index is made absolute, because the pushes below shift relative indices.
    mtIndex = lua_absindex(L, mtIndex);
    lua_pushvalue(L, mtIndex);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* tn = lua_tostring(L, -1);
    // The exact name is tried first, then tolua_super[mt][type]. After tolua_usertype("X"), a box
    // of X counts as "const X", but a box of "const X" does not count as X.
    bool r = tn && std::strcmp(tn, type) == 0;
    lua_pop(L, 1);
    if (r)
        return true;
    RegistryTable(L, "tolua_super");
    lua_pushvalue(L, mtIndex);
    lua_rawget(L, -2);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, type);
        lua_rawget(L, -2);
        r = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return r;
}

const tolua_ClassHooks* Hooks(lua_State* L, int mtIndex)
{
    mtIndex = lua_absindex(L, mtIndex);
    // Hooks are looked up along the chain, so that const boxes and derived classes without hooks of
    // their own use their base's.
    lua_pushvalue(L, mtIndex);
    const tolua_ClassHooks* pHooks = nullptr;
    // Walks up the metatable parents, at most 64 levels, and the first .hooks found wins; a "const
    // X" metatable's parent is X's, so it reaches X's hooks.
    for (int guard = 0; guard < 64 && lua_istable(L, -1); ++guard)
    {
        lua_pushstring(L, ".hooks");
        lua_rawget(L, -2);
        pHooks = static_cast<const tolua_ClassHooks*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (pHooks)
            break;
        if (!lua_getmetatable(L, -1))
            break;
        // Only one table stays on the stack per step.
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    return pHooks;
}

void EmptyBox(lua_State* L, int box)
{
    box = lua_absindex(L, box);
    auto** slot = static_cast<void**>(lua_touserdata(L, box));
    // A box that is already empty returns at once, which also ends recursion through parts that
    // lead back to it.
    if (!slot || !*slot)
        return;
    *slot = nullptr;
    // Parts go with their object.
    RegistryTable(L, "tolua_parts");
    lua_pushvalue(L, box);
    lua_rawget(L, -2);
    if (lua_istable(L, -1))
    {
        lua_pushnil(L);
        while (lua_next(L, -2))
        {
            lua_pop(L, 1);
            // Stack room is checked before each level of recursion.
            if (lua_checkstack(L, 8))
                EmptyBox(L, -1);
        }
    }
    lua_pop(L, 2);
}

void Release(lua_State* L, const void* p)
{
    StateData* pData = Data(L);
    if (!pData)
        return;
    // The made mark is removed even when the object has no box.
    if (pData->made.erase(p))
        UpdateWatch(pData);
    auto it = pData->boxed.find(p);
    // An object the script never boxed costs only the lookups above.
    if (it == pData->boxed.end())
        return;
    pData->boxed.erase(it);
    if (!lua_checkstack(L, 10))
        return;
    // Each cache listed in tolua_uboxes may hold a box of p: the box is emptied and the cache's
    // entry removed, so the cache no longer maps p.
    RegistryTable(L, "tolua_uboxes");
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        lua_pop(L, 1); // the ubox table is the key
        lua_rawgetp(L, -1, p);
        if (lua_type(L, -1) == LUA_TUSERDATA)
        {
            EmptyBox(L, -1);
            lua_pushnil(L);
            lua_rawsetp(L, -3, p);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Lua's ownership entry goes too, along with the owned count, since the object is gone and
    // there is nothing left for Lua to free.
    RegistryTable(L, "tolua_gc");
    if (lua_rawgetp(L, -1, p) != LUA_TNIL)
        CountOwned(L, -1);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_rawsetp(L, -2, p);
    lua_pop(L, 1);
}

bool CountBox(lua_State* L, const void* p, int delta) noexcept
{
    StateData* pData = Data(L);
    // With no record there is nothing to keep, which is not a failure.
    if (!pData)
        return true;
    try
    {
        // operator[] inserts a zero first. Two boxes of p give 2, the first collection 1, and the
        // second 0, which erases the entry, so boxed holds only live counts.
        int& n = pData->boxed[p];
        n += delta;
        if (n <= 0)
            pData->boxed.erase(p);
        return true;
    }
    catch (...)
    {
        // Called from Lua's frames (collectors, event handlers' arguments): nothing may escape.
        return false;
    }
}

void CountOwned(lua_State* L, int delta)
{
    if (StateData* pData = Data(L))
    {
        // The count never goes below zero, since nOwned is unsigned.
        if (delta < 0 && pData->nOwned == 0)
            return;
        pData->nOwned += delta;
        UpdateWatch(pData);
    }
}

void UpdateWatch(StateData* pData)
{
    const bool bWanted = pData->nOwned > 0 || !pData->made.empty();
    // tWatchDestroyed is called only on a change, so its calls alternate between on and off.
    if (bWanted == pData->bWatching)
        return;
    pData->bWatching = bWanted;
    tWatchDestroyed(bWanted);
}

void Count(lua_State* L, int tolua_Counts::*member)
{
    if (StateData* pData = Data(L))
        ++(pData->counts.*member);
}
} // namespace tolua_detail

using namespace tolua_detail;

void tolua_released(const void* p)
{
    if (!p)
        return;
    // Only states opened on the calling thread are touched; a state of another thread keeps its
    // boxes.
    for (lua_State* L : OpenStates())
    {
        StateData* pData = Data(L);
        if (pData && pData->thread == std::this_thread::get_id())
            Release(L, p);
    }
}

void tolua_markmade(lua_State* L, const void* p)
{
    if (StateData* pData = Data(L); pData && p)
    {
        try
        {
            pData->made.insert(p);
        }
        catch (...)
        {
            // Without memory for the mark the object counts as the library's: Lua never frees it.
            return;
        }
        // The watch starts with the first made object.
        UpdateWatch(pData);
    }
}

tolua_Counts tolua_counts(lua_State* L)
{
    StateData* pData = Data(L);
    // Zero counts for a state that was never opened.
    return pData ? pData->counts : tolua_Counts{};
}

namespace
{
void NewWeakTable(lua_State* L, const char* mode)
{
    // Builds a table whose metatable's __mode makes its keys ("k") or its values ("v") weak.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, mode);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

void SetRegistryTable(lua_State* L, const char* name, const char* weakMode)
{
    // Replaces whatever the registry held under that name.
    lua_pushstring(L, name);
    if (weakMode)
        NewWeakTable(L, weakMode);
    else
        lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void SetField(lua_State* L, const char* key, lua_CFunction f)
{
    lua_pushstring(L, key);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
}

// Gives the metatable on the stack top the class events.
void ClassEvents(lua_State* L)
{
    SetField(L, "__index", class_index_event);
    SetField(L, "__newindex", class_newindex_event);
    SetField(L, "__add", class_add_event);
    SetField(L, "__sub", class_sub_event);
    SetField(L, "__mul", class_mul_event);
    SetField(L, "__div", class_div_event);
    SetField(L, "__lt", class_lt_event);
    SetField(L, "__le", class_le_event);
    SetField(L, "__eq", class_eq_event);
    SetField(L, "__call", class_call_event);
    // __gc is the single closure that tolua_open stored in the registry, so that closure must
    // exist before any metatable is made.
    lua_pushstring(L, "__gc");
    RegistryTable(L, "tolua_gc_event");
    lua_rawset(L, -3);
}

// Creates the metatable of a type name once; false when it existed.
bool NewMetatable(lua_State* L, const char* name)
{
    // A value already in registry[name] means the name exists, since its metatable and the reverse
    // mapping are always made together.
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool bExists = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (bExists)
        return false;
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX); // registry[name] = mt
    // The reverse mapping lets IsBox and TypeCounts read the name from a metatable.
    lua_pushvalue(L, -1);
    lua_pushstring(L, name);
    lua_rawset(L, LUA_REGISTRYINDEX); // registry[mt] = name
    ClassEvents(L);
    lua_pop(L, 1);
    return true;
}

void GetMetatable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void MapSuper(lua_State* L, const char* name, const char* base)
{
    // Builds tolua_super[metatable of name], the set of names a box of name counts as: base itself
    // plus a copy of the base's own set. Entries the base gains later are not copied, so a base
    // must be registered before the classes derived from it.
    RegistryTable(L, "tolua_super");
    GetMetatable(L, name);
    if (!lua_istable(L, -1))
    {
        // An unknown name is ignored.
        lua_pop(L, 2);
        return;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, -5); // super[mt] = set
    }
    lua_pushstring(L, base);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    // Everything the base counts as.
    GetMetatable(L, base);
    if (lua_istable(L, -1))
    {
        lua_rawget(L, -4);
        if (lua_istable(L, -1))
        {
            lua_pushnil(L);
            // Each name in the base's set is copied into this set with its value.
            while (lua_next(L, -2))
            {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -5);
            }
        }
    }
    // Pops tolua_super, the metatable, the set and whatever was looked up for the base.
    lua_pop(L, 4);
}

void MapInheritance(lua_State* L, const char* name, const char* base)
{
    // Gives name's metatable a parent, so that lookups fall through: base's metatable, or
    // tolua_commonclass when base is empty or unregistered. It also gets a tolua_ubox cache: the
    // parent's own, so a class shares its base's cache and "const X" shares X's. A parent with no
    // cache of its own gets a fresh weak-valued table, listed in tolua_uboxes so that Release
    // reaches it.
    GetMetatable(L, name);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    // A class with no base that already has a parent keeps that parent.
    if ((!base || !*base) && lua_getmetatable(L, -1))
    {
        lua_pop(L, 2);
        return;
    }
    if (base && *base)
        GetMetatable(L, base);
    else
        lua_pushnil(L);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        RegistryTable(L, "tolua_commonclass");
    }
    lua_pushstring(L, "tolua_ubox");
    // Raw access reads only the parent's own cache, never one inherited through its parents.
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        NewWeakTable(L, "v");
        RegistryTable(L, "tolua_uboxes");
        lua_pushvalue(L, -2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pushstring(L, "tolua_ubox");
    lua_insert(L, -2);
    lua_rawset(L, -4); // mt.tolua_ubox
    // Pops the parent and makes it the metatable of name's metatable.
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

std::string Const(const char* name)
{
    return std::string("const ") + name;
}

// The module table on the stack top's ".get"/".set" table, created when missing.
void AccessorTable(lua_State* L, const char* which)
{
    // The table is left on the stack above the module, for the caller to fill and pop.
    lua_pushstring(L, which);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, which);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
}
} // namespace

void tolua_open(lua_State* L)
{
    // The stack is restored to this height at the end.
    const int top = lua_gettop(L);
    lua_pushstring(L, "tolua_opened");
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool bOpened = lua_isboolean(L, -1);
    lua_pop(L, 1);
    // A second call on the same state does nothing.
    if (bOpened)
        return;
    lua_pushstring(L, "tolua_opened");
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The userdata gets its collector before the record is allocated, so the record is freed when
    // the state closes; the slot starts null, so the collector has nothing to free until then.
    auto** pp = static_cast<StateData**>(lua_newuserdatauv(L, sizeof(StateData*), 0));
    *pp = nullptr;
    lua_newtable(L);
    SetField(L, "__gc", StateDataGc);
    lua_setmetatable(L, -2);
    *pp = new StateData;
    (*pp)->thread = std::this_thread::get_id();
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kStateKey);
    // The main thread is listed rather than L, which may be a coroutine; Data works from any
    // thread of the state, since they all share the registry.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* pMain = lua_tothread(L, -1);
    lua_pop(L, 1);
    Data(L)->pMain = pMain;
    OpenStates().push_back(pMain);
    tSetDestroyedHandler(DestroyedNotice);
    tSetLuaBoxPusher(tolua_pushusertype); // events push their arguments to Lua handlers with it

    // tolua_ubox holds its boxes weakly by value, while tolua_parts and tolua_uboxes hold their
    // keys weakly.
    SetRegistryTable(L, "tolua_ubox", "v");
    SetRegistryTable(L, "tolua_super", nullptr);
    SetRegistryTable(L, "tolua_gc", nullptr);
    SetRegistryTable(L, "tolua_parts", "k");
    SetRegistryTable(L, "tolua_uboxes", "k");
    // The default cache is listed in tolua_uboxes too, so Release scans it along with the class
    // caches.
    RegistryTable(L, "tolua_uboxes");
    RegistryTable(L, "tolua_ubox");
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // The shared __gc closure carries tolua_gc and tolua_super as upvalues; ClassEvents reads it,
    // so it is made before tolua_commonclass below.
    lua_pushstring(L, "tolua_gc_event");
    RegistryTable(L, "tolua_gc");
    RegistryTable(L, "tolua_super");
    lua_pushcclosure(L, class_gc_event, 2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // tolua_commonclass is registered both ways like a type name, so IsBox accepts its boxes; it
    // gets the class events and is the parent of classes that have no base.
    lua_newtable(L);
    lua_pushstring(L, "tolua_commonclass");
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, "tolua_commonclass");
    lua_rawset(L, LUA_REGISTRYINDEX);
    RegistryTable(L, "tolua_commonclass");
    ClassEvents(L);
    lua_pop(L, 1);

    // The global tolua table is reused when one already exists, and OpenScriptTable runs with it
    // on the top of the stack.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, "tolua");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, "tolua");
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    OpenScriptTable(L);
    lua_settop(L, top);
}

void tolua_usertype(lua_State* L, const char* type)
{
    const std::string sConst = Const(type);
    const bool bNew = NewMetatable(L, sConst.c_str());
    // Both twins are made, and the type is counted once even if only one of them was new.
    if (NewMetatable(L, type) || bNew)
        Count(L, &tolua_Counts::types);
    // A box of the type counts as its const twin.
    MapSuper(L, type, sConst.c_str());
}

void tolua_module(lua_State* L, const char* name, int hasvar)
{
    // With a name, the submodule in the table on top is fetched or created; without one, the
    // globals table is used.
    if (name)
    {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, name);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
    }
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (hasvar)
    {
        // Module events are installed only once; a metatable the module already had becomes the
        // metatable of the new one, so its lookups still apply.
        bool bHasModuleEvents = false;
        if (lua_getmetatable(L, -1))
        {
            lua_pushstring(L, "__index");
            lua_rawget(L, -2);
            bHasModuleEvents = lua_tocfunction(L, -1) == module_index_event;
            lua_pop(L, 2);
        }
        if (!bHasModuleEvents)
        {
            lua_newtable(L);
            SetField(L, "__index", module_index_event);
            SetField(L, "__newindex", module_newindex_event);
            if (lua_getmetatable(L, -2))
                lua_setmetatable(L, -2);
            lua_setmetatable(L, -2);
        }
    }
    // Pops the module, leaving the stack as it was.
    lua_pop(L, 1);
}

void tolua_beginmodule(lua_State* L, const char* name)
{
    // A missing name pushes nil, so the module comes from tolua_module first; tolua_endmodule pops
    // it.
    if (name)
    {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
    }
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
}

void tolua_endmodule(lua_State* L)
{
    lua_pop(L, 1);
}

void tolua_cclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction col)
{
    const std::string sConst = Const(type);
    const std::string sConstBase = base && *base ? Const(base) : std::string();
    // The const twin's parent is the class itself, so a "const X" box finds X's members and hooks;
    // the supers add the const base and the base.
    MapInheritance(L, type, base);
    MapInheritance(L, sConst.c_str(), type);
    if (!sConstBase.empty())
        MapSuper(L, sConst.c_str(), sConstBase.c_str());
    if (base && *base)
        MapSuper(L, type, base);
    // The class is published under lname in the module on top.
    lua_pushstring(L, lname);
    GetMetatable(L, type);
    lua_rawset(L, -3);
    if (col)
    {
        // Both twins get the collector, stored under .collector.
        for (const char* name : {type, sConst.c_str()})
        {
            GetMetatable(L, name);
            lua_pushstring(L, ".collector");
            lua_pushcfunction(L, col);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
        Count(L, &tolua_Counts::collectors);
    }
    Count(L, &tolua_Counts::classes);
}

void tolua_classhooks(lua_State* L, const char* type, const tolua_ClassHooks* hooks)
{
    const std::string sConst = Const(type);
    // Stored as light userdata on both twins and read back by Hooks along the chain; a name that
    // is not registered is skipped.
    for (const char* name : {type, sConst.c_str()})
    {
        GetMetatable(L, name);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, ".hooks");
            lua_pushlightuserdata(L, const_cast<tolua_ClassHooks*>(hooks));
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
}

void tolua_typecollector(lua_State* L, const char* type, lua_CFunction col)
{
    const std::string sConst = Const(type);
    // Unregistered names are skipped, and nothing is counted.
    for (const char* name : {type, sConst.c_str()})
    {
        GetMetatable(L, name);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, ".collector");
            lua_pushcfunction(L, col);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
}

void tolua_function(lua_State* L, const char* name, lua_CFunction func)
{
    // Goes into the table on top, whether that is a module or a class metatable.
    lua_pushstring(L, name);
    lua_pushcfunction(L, func);
    lua_rawset(L, -3);
    Count(L, &tolua_Counts::functions);
}

void tolua_constant(lua_State* L, const char* name, lua_Number value)
{
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
    Count(L, &tolua_Counts::constants);
}

void tolua_constant_integer(lua_State* L, const char* name, lua_Integer value)
{
    lua_pushstring(L, name);
    lua_pushinteger(L, value);
    lua_rawset(L, -3);
    Count(L, &tolua_Counts::constants);
}

void tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    // Getters go to .get of the table on top and setters to .set; without a setter, no .set entry
    // is made.
    AccessorTable(L, ".get");
    lua_pushstring(L, name);
    lua_pushcfunction(L, get);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (set)
    {
        AccessorTable(L, ".set");
        lua_pushstring(L, name);
        lua_pushcfunction(L, set);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    Count(L, &tolua_Counts::variables);
}

void tolua_array(lua_State* L, const char* name, lua_CFunction geti, lua_CFunction seti)
{
    // The array's entry in .get is the table of index events for its proxies, not a getter
    // function.
    AccessorTable(L, ".get");
    lua_pushstring(L, name);
    lua_newtable(L);
    SetField(L, "__index", geti);
    SetField(L, "__newindex", seti);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    Count(L, &tolua_Counts::variables);
}
