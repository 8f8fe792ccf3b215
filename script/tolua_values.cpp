// Checks, conversions, pushes, type names and error messages of the binding runtime.

#include "script/tolua.h"

#include "script/tolua_internal.h"

#include <cstdlib>
#include <cstring>

using namespace tolua_detail;

namespace
{
bool Missing(lua_State* L, int lo)
{
    return lua_gettop(L) < std::abs(lo);
}

void Fail(tolua_Error* err, int lo, const char* type)
{
    if (err)
    {
        err->index = lo;
        err->array = 0;
        err->type = type;
    }
}

// A table standing for an object (tolua.inherit) is replaced at lo by its ".c_instance" box.
bool TableInstance(lua_State* L, int lo)
{
    // Anything but a table is left alone and nothing stays pushed; a table without a userdata
    // under that key is also left as it was.
    if (!lua_istable(L, lo))
        return false;
    lua_pushstring(L, ".c_instance");
    lua_rawget(L, lo);
    if (lua_type(L, -1) == LUA_TUSERDATA)
    {
        // The argument slot itself is overwritten, so the caller's later reads of lo see the box
        // and not the table.
        lua_replace(L, lo);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

bool IsUserType(lua_State* L, int lo, const char* type)
{
    // Full and light userdata both pass this first test; a table passes only after TableInstance
    // has swapped its box in.
    if (!lua_isuserdata(L, lo) && !TableInstance(L, lo))
        return false;
    if (!lua_getmetatable(L, lo))
        return false;
    // The metatable decides the type: TypeCounts is asked whether that class counts as the
    // requested name.
    const bool b = TypeCounts(L, -1, type);
    lua_pop(L, 1);
    return b;
}
} // namespace

int tolua_isnoobj(lua_State* L, int lo, tolua_Error* err)
{
    if (Missing(L, lo))
        return 1;
    Fail(err, lo, "[no object]");
    return 0;
}

int tolua_isboolean(lua_State* L, int lo, int def, tolua_Error* err)
{
    // nil counts as a boolean, as it does for strings, userdata and user types, but not for
    // numbers.
    if ((def && Missing(L, lo)) || lua_isnil(L, lo) || lua_isboolean(L, lo))
        return 1;
    Fail(err, lo, "boolean");
    return 0;
}

int tolua_isnumber(lua_State* L, int lo, int def, tolua_Error* err)
{
    // lua_isnumber also accepts strings that convert, so "12" passes as a number.
    if ((def && Missing(L, lo)) || lua_isnumber(L, lo))
        return 1;
    Fail(err, lo, "number");
    return 0;
}

int tolua_isstring(lua_State* L, int lo, int def, tolua_Error* err)
{
    // lua_isstring is true for numbers too, so 5 passes as a string.
    if ((def && Missing(L, lo)) || lua_isnil(L, lo) || lua_isstring(L, lo))
        return 1;
    Fail(err, lo, "string");
    return 0;
}

int tolua_isuserdata(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && Missing(L, lo)) || lua_isnil(L, lo) || lua_isuserdata(L, lo))
        return 1;
    Fail(err, lo, "userdata");
    return 0;
}

int tolua_isusertable(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if (def && Missing(L, lo))
        return 1;
    // The registry maps each class table to its name string; nil is not accepted here, unlike the
    // other checks.
    if (lua_istable(L, lo))
    {
        lua_pushvalue(L, lo);
        lua_rawget(L, LUA_REGISTRYINDEX);
        const char* tn = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
        bool r = false;
        // A request for "const Vec" also accepts the table registered as "Vec": the six-character
        // prefix is skipped for the second comparison.
        if (tn)
            r = std::strcmp(tn, type) == 0 || (std::strncmp(type, "const ", 6) == 0 && std::strcmp(tn, type + 6) == 0);
        lua_pop(L, 1);
        if (r)
            return 1;
    }
    Fail(err, lo, type);
    return 0;
}

int tolua_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if ((def && Missing(L, lo)) || lua_isnil(L, lo) || IsUserType(L, lo, type))
        return 1;
    Fail(err, lo, type);
    return 0;
}

lua_Number tolua_tonumber(lua_State* L, int lo, lua_Number def)
{
    // A present value that does not convert yields 0 from lua_tonumberx, not def.
    return Missing(L, lo) ? def : lua_tonumberx(L, lo, nullptr);
}

const char* tolua_tostring(lua_State* L, int lo, const char* def)
{
    return Missing(L, lo) ? def : lua_tostring(L, lo);
}

int tolua_toboolean(lua_State* L, int lo, int def)
{
    return Missing(L, lo) ? def : lua_toboolean(L, lo);
}

void* tolua_tousertype(lua_State* L, int lo, void* def)
{
    if (Missing(L, lo))
        return def;
    // A table argument may be replaced by its box on the stack; any other non-userdata, nil
    // included, gives null rather than def.
    if (lua_type(L, lo) != LUA_TUSERDATA && !TableInstance(L, lo))
        return nullptr;
    void** slot = BoxSlot(L, lo);
    // BoxSlot decides whether the userdata is a box; a box emptied when its object went away
    // yields null.
    return slot ? *slot : nullptr;
}

void* tolua_touserdata(lua_State* L, int lo, void* def)
{
    if (Missing(L, lo))
        return def;
    if (lua_islightuserdata(L, lo))
        return lua_touserdata(L, lo);
    return tolua_tousertype(L, lo, def);
}

void tolua_pushboolean(lua_State* L, int value)
{
    lua_pushboolean(L, value);
}

void tolua_pushnumber(lua_State* L, lua_Number value)
{
    lua_pushnumber(L, value);
}

void tolua_pushinteger(lua_State* L, lua_Integer value)
{
    lua_pushinteger(L, value);
}

void tolua_pushstring(lua_State* L, const char* value)
{
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
}

void tolua_pushuserdata(lua_State* L, void* value)
{
    if (value)
        lua_pushlightuserdata(L, value);
    else
        lua_pushnil(L);
}

namespace
{
void NewBox(lua_State* L, void* value, int mt)
{
    // Only the pointer is stored, with two user values: the registry here, and the owner for part
    // boxes.
    auto** slot = static_cast<void**>(lua_newuserdatauv(L, sizeof(void*), 2));
    *slot = value;
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setiuservalue(L, -2, 1);
    // A box that is not counted would outlive its object's release: the script gets it empty.
    if (!CountBox(L, value, 1))
        *slot = nullptr;
}
} // namespace

void tolua_pushusertype(lua_State* L, void* value, const char* type)
{
    if (!value)
    {
        lua_pushnil(L);
        return;
    }
    // The metatable is registered under the type name; an unregistered type pushes nil rather than
    // an untyped box.
    lua_pushstring(L, type);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    const int mt = lua_gettop(L);
    // A class may carry its own box cache under "tolua_ubox"; otherwise the shared registry cache
    // is used.
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, mt);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        RegistryTable(L, "tolua_ubox");
    }
    const int ubox = lua_gettop(L);
    // The cache is keyed by the raw pointer, so pushing one object twice gives the same box.
    lua_rawgetp(L, ubox, value);
    if (lua_type(L, -1) == LUA_TUSERDATA)
    {
        lua_getmetatable(L, -1);
        // A box whose current class already counts as the requested type keeps it: an object first
        // pushed as Derived and later as Base stays Derived.
        if (!lua_rawequal(L, -1, mt) && !TypeCounts(L, -1, type))
        {
            // Pushed as a more specialised type than before.
            lua_pushvalue(L, mt);
            lua_setmetatable(L, -3);
        }
        lua_pop(L, 1);
    }
    else
    {
        lua_pop(L, 1);
        NewBox(L, value, mt);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, ubox, value);
    }
    // The stack is mt, cache, box; moving the box into mt's slot and cutting above it leaves
    // exactly one new value.
    lua_replace(L, mt);
    lua_settop(L, mt);
}

void tolua_pushusertype_and_takeownership(lua_State* L, void* value, const char* type)
{
    tolua_pushusertype(L, value, type);
    tolua_register_gc(L, lua_gettop(L));
}

void tolua_pushusertype_part(lua_State* L, void* value, const char* type, int owner)
{
    // Made absolute first, because the pushes below shift relative indexes.
    owner = lua_absindex(L, owner);
    if (!value)
    {
        lua_pushnil(L);
        return;
    }
    lua_pushstring(L, type);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Only a full userdata can be held as a user value, so any other owner pushes nil.
    if (!lua_istable(L, -1) || lua_type(L, owner) != LUA_TUSERDATA)
    {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    // Part boxes skip the pointer cache, so each call makes a new box even for the same address.
    NewBox(L, value, lua_gettop(L));
    lua_remove(L, -2);
    lua_pushvalue(L, owner);
    // The part box keeps its owner in user value 2, so the owner is not collected while the part
    // is reachable.
    lua_setiuservalue(L, -2, 2);
    RegistryTable(L, "tolua_parts");
    lua_pushvalue(L, owner);
    lua_rawget(L, -2);
    // tolua_parts maps each owner box to the set of its part boxes, created on first use with weak
    // keys so listing a part does not keep it alive.
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "__mode");
        lua_pushstring(L, "k");
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_pushvalue(L, owner);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    // The stack is part, tolua_parts, set; the part joins the set, then both tables are dropped,
    // leaving the part on top.
    lua_pushvalue(L, -3);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

int tolua_register_gc(lua_State* L, int lo)
{
    lo = lua_absindex(L, lo);
    void** slot = BoxSlot(L, lo);
    // Only a box still holding an object can be owned; 1 is returned only when ownership is newly
    // taken.
    if (!slot || !*slot)
        return 0;
    lua_getmetatable(L, lo);
    const int mt = lua_gettop(L);
    // Only a type that can destroy its objects may own them, and never an object that something
    // else owns.
    lua_pushstring(L, ".collector");
    lua_rawget(L, mt);
    const bool bCollector = lua_iscfunction(L, -1);
    lua_pop(L, 1);
    const tolua_ClassHooks* pHooks = Hooks(L, mt);
    if (!bCollector || (pHooks && pHooks->hasOwner && pHooks->hasOwner(*slot)))
    {
        lua_settop(L, mt - 1);
        return 0;
    }
    RegistryTable(L, "tolua_gc");
    // tolua_gc maps object pointers to their metatable; an existing entry means already owned, so
    // a repeat call returns 0 and counts nothing.
    lua_rawgetp(L, -1, *slot);
    const bool bOwned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!bOwned)
    {
        lua_pushvalue(L, mt);
        lua_rawsetp(L, -2, *slot);
        CountOwned(L, 1);
    }
    // Drops the metatable and any tables above it, leaving the stack as the caller had it.
    lua_settop(L, mt - 1);
    return bOwned ? 0 : 1;
}

const char* tolua_typename(lua_State* L, int lo)
{
    // The name is left pushed; the returned pointer stays valid only while that string is on the
    // stack.
    if (Missing(L, lo) || lua_type(L, lo) == LUA_TNONE)
        lua_pushstring(L, "[no object]");
    else if (lua_type(L, lo) == LUA_TUSERDATA || lua_type(L, lo) == LUA_TLIGHTUSERDATA)
    {
        if (!lua_getmetatable(L, lo))
            lua_pushstring(L, "userdata");
        else
        {
            // The registry maps a class metatable to its name; one without a name gives
            // "[undefined]".
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_type(L, -1) != LUA_TSTRING)
            {
                lua_pop(L, 1);
                lua_pushstring(L, "[undefined]");
            }
        }
    }
    else if (lua_istable(L, lo))
    {
        // A class table reads as "class " plus its name, e.g. "class Vec"; a plain table reads as
        // "table".
        lua_pushvalue(L, lo);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_type(L, -1) == LUA_TSTRING)
        {
            lua_pushstring(L, "class ");
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        else
        {
            lua_pop(L, 1);
            lua_pushstring(L, "table");
        }
    }
    else
        lua_pushstring(L, lua_typename(L, lua_type(L, lo)));
    return lua_tostring(L, -1);
}

void tolua_pusherror(lua_State* L, const char* msg, const tolua_Error* err)
{
    if (!msg)
        msg = "";
    // "#f" formats an argument mismatch and "#v" a value mismatch, dropping the two marker
    // characters; other messages, or a marker without err, are pushed unchanged.
    if (msg[0] == '#' && err && (msg[1] == 'f' || msg[1] == 'v'))
    {
        const char* provided = tolua_typename(L, err->index);
        const char* expected = err->type ? err->type : "";
        if (msg[1] == 'f')
        {
            const char* form = err->array ? "%s\n     argument #%d is array of '%s'; array of '%s' expected.\n"
                                          : "%s\n     argument #%d is '%s'; '%s' expected.\n";
            // Example: "#ferror in function 'size'." with index 1, type "Vec" and a number given
            // yields that text, then "argument #1 is 'number'; 'Vec' expected."
            lua_pushfstring(L, form, msg + 2, err->index, provided, expected);
        }
        else
        {
            const char* form = err->array ? "%s\n     value is array of '%s'; array of '%s' expected.\n"
                                          : "%s\n     value is '%s'; '%s' expected.\n";
            lua_pushfstring(L, form, msg + 2, provided, expected);
        }
        // The type name from tolua_typename had to stay on the stack until formatting; removing it
        // leaves only the message.
        lua_remove(L, -2);
    }
    else
        lua_pushstring(L, msg); // as text: a message is never a format
}

void tolua_error(lua_State* L, const char* msg, const tolua_Error* err)
{
    tolua_pusherror(L, msg, err);
    lua_error(L);
    std::abort(); // not reached: lua_error does not return
}
