// string.find, string.match, string.gmatch and string.gsub for the library's Lua states.
//
// The standard functions match a pattern inside one C call, where the time limit's hook never
// runs: a pattern with a few repetitions ("a-a-a-a-b") over a long text backtracks for hours and
// the program hangs. These do what Lua 5.4's do, step by step as the pattern language defines it
// (the same results, the same errors, the same recursion bound), and count their steps towards the
// script's limit. A Lua error may leave any function here at any step: nothing here owns anything.

#include "varnak/src/tLuaWatch.h"

extern "C"
{
#include <lauxlib.h>
}

#include <cctype>
#include <cstring>

namespace
{
// Fixed size of aCapture; a pattern that opens a 33rd capture fails with "too many captures".
constexpr int kMaxCaptures = 32; // as Lua's own build has it
// Recursion depth of the matcher before "pattern too complex", as Lua has it.
constexpr int kMaxDepth = 200;
// Markers stored in Capture::nLen instead of a length: kUnfinished for a capture whose ')' has not
// been matched yet, and kPosition for an empty "()" capture, which yields its 1-based position
// instead of a substring.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr char kEsc = '%';
// A pattern containing none of these bytes is searched for as plain text by string.find.
const char* const kszSpecials = "^$*+?.([%-";
// Steps between two looks at the clock.
constexpr long long kCheckEvery = 1024;

// One capture: pInit points into the subject; nLen is its length once closed, or one of the
// markers above.
struct Capture
{
    const char* pInit;
    ptrdiff_t nLen;
};

// The state of one match, shared by reference by all the matcher functions below. Prepare sets the
// subject and pattern bounds once per call, and Reprepare clears captures and depth before each
// start position. Ends are one past the last byte, so subjects and patterns may hold zero bytes.
struct Match
{
    const char* pSrcInit;
    const char* pSrcEnd;
    const char* pPatEnd;
    lua_State* L;
    int nDepth; // calls of Step left before "pattern too complex"
    int nLevel; // captures in use
    // Steps counted since the last report; Reprepare leaves it alone, so attempts at later start
    // positions add up.
    long long nSteps;
    Capture aCapture[kMaxCaptures];
};

// Steps are batched: only when 1024 or more have piled up does the total go to tLuaCountSteps,
// which keeps the clock check off the hot path. An n greater than one lets long memchr and memcmp
// work count in bulk.
void Count(Match& ms, long long n = 1)
{
    ms.nSteps += n;
    if (ms.nSteps >= kCheckEvery)
    {
        const long long nDone = ms.nSteps;
        ms.nSteps = 0;
        tLuaCountSteps(ms.L, nDone);
    }
}

// The byte at p of the pattern, '\0' at its end (as Lua reads the terminating zero there).
char Pat(const Match& ms, const char* p)
{
    return p < ms.pPatEnd ? *p : '\0';
}

// Past the end of the subject this gives 0, so a frontier at the end sees a zero byte as the next
// character.
unsigned char Src(const Match& ms, const char* s)
{
    return s < ms.pSrcEnd ? static_cast<unsigned char>(*s) : 0;
}

// luaL_error does not return; the nullptr only gives the function a value of its type.
const char* Fail(Match& ms, const char* szMessage)
{
    luaL_error(ms.L, "%s", szMessage);
    return nullptr;
}

// l is the digit character after '%': '1' becomes index 0, while '0' becomes -1 and is rejected. A
// capture that is still open, as with %1 inside its own parentheses in "(a%1)", is rejected too.
int CheckCapture(Match& ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms.nLevel || ms.aCapture[l].nLen == kUnfinished)
        return luaL_error(ms.L, "invalid capture index %%%d", l + 1);
    return l;
}

// A ')' closes the innermost capture still open, so the search runs from the newest level down.
int CaptureToClose(Match& ms)
{
    for (int nLevel = ms.nLevel - 1; nLevel >= 0; --nLevel)
        if (ms.aCapture[nLevel].nLen == kUnfinished)
            return nLevel;
    return luaL_error(ms.L, "invalid pattern capture");
}

// The end of the single-character class at p.
const char* ClassEnd(Match& ms, const char* p)
{
    // Example: at "%a+" it returns the pointer to '+', at "[a-z]*" the one to '*', and at "x" the
    // next byte.
    const char c = *p++;
    if (c == kEsc)
    {
        // A trailing '%' has no class letter after it.
        if (p >= ms.pPatEnd)
            return Fail(ms, "malformed pattern (ends with '%')");
        return p + 1;
    }
    if (c == '[')
    {
        // A '^' right after '[' negates the set and cannot be taken as the closing bracket.
        if (Pat(ms, p) == '^')
            ++p;
        do
        {
            // Look for a ']'; the first character of the set may be one.
            if (p >= ms.pPatEnd)
                return Fail(ms, "malformed pattern (missing ']')");
            // A '%' escapes the next byte, so "[%]]" ends at its second ']'.
            if (*(p++) == kEsc && p < ms.pPatEnd)
                ++p;
        } while (Pat(ms, p) != ']');
        return p + 1;
    }
    return p;
}

// c is a subject byte and cl the class letter. For "%d" a digit gives true, and for "%D" the
// result is inverted because the letter is upper case. A letter outside the switch, or any
// punctuation, matches only itself: "%." matches a literal '.'.
bool MatchClass(int c, int cl)
{
    bool bResult;
    switch (std::tolower(cl))
    {
    case 'a':
        bResult = std::isalpha(c);
        break;
    case 'c':
        bResult = std::iscntrl(c);
        break;
    case 'd':
        bResult = std::isdigit(c);
        break;
    case 'g':
        bResult = std::isgraph(c);
        break;
    case 'l':
        bResult = std::islower(c);
        break;
    case 'p':
        bResult = std::ispunct(c);
        break;
    case 's':
        bResult = std::isspace(c);
        break;
    case 'u':
        bResult = std::isupper(c);
        break;
    case 'w':
        bResult = std::isalnum(c);
        break;
    case 'x':
        bResult = std::isxdigit(c);
        break;
    // An old class Lua still reads.
    case 'z':
        bResult = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::isupper(cl) ? !bResult : bResult;
}

// Whether c is in the set from p ('[') to ec (its ']').
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    // p points at '[' and the loop pre-increments, so the first byte read is the one after '[' (or
    // after '^').
    bool bIn = true;
    if (*(p + 1) == '^')
    {
        bIn = false;
        ++p;
    }
    while (++p < ec)
    {
        if (*p == kEsc)
        {
            ++p;
            if (MatchClass(c, static_cast<unsigned char>(*p)))
                return bIn;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            // A range needs a byte after '-' before ec: in "[a-z]" everything from 'a' to 'z'
            // matches, while in "[a-]" p + 2 reaches ec, so 'a' and '-' are read as single bytes.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p))
                return bIn;
        }
        else if (static_cast<unsigned char>(*p) == c)
            return bIn;
    }
    // No member matched: true for a negated set, false otherwise.
    return !bIn;
}

// ep is the end that ClassEnd returned; for a set, ep - 1 is its ']'. Each call counts one step,
// and a position at or past the end of the subject never matches.
bool SingleMatch(Match& ms, const char* s, const char* p, const char* ep)
{
    Count(ms);
    if (s >= ms.pSrcEnd)
        return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p)
    {
    case '.':
        return true;
    case kEsc:
        return MatchClass(c, static_cast<unsigned char>(Pat(ms, p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return static_cast<unsigned char>(*p) == c;
    }
}

// p points at the two bytes after "%b". Example: "%b()" over "(a(b))c" starts at '(', the depth
// goes 1, 2, 1, 0, and the result points at 'c'. If the rest of the subject is unbalanced, there
// is no match.
const char* MatchBalance(Match& ms, const char* s, const char* p)
{
    if (p >= ms.pPatEnd - 1)
        return Fail(ms, "malformed pattern (missing arguments to '%b')");
    if (s >= ms.pSrcEnd || *s != *p)
        return nullptr;
    const char cOpen = *p;
    const char cClose = *(p + 1);
    int nOpen = 1;
    while (++s < ms.pSrcEnd)
    {
        Count(ms);
        if (*s == cClose)
        {
            if (--nOpen == 0)
                return s + 1;
        }
        else if (*s == cOpen)
            ++nOpen;
    }
    return nullptr;
}

const char* DoMatch(Match& ms, const char* s, const char* p);

// Greedy repetition for '*' and '+'. It first counts how many bytes in a row the item matches,
// then tries the rest of the pattern after the suffix at each count, going down. Example: "a*b"
// over "aab" gets i = 2, and the rest, "b", matches at once.
const char* MaxExpand(Match& ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep))
        ++i;
    // Try with as many repetitions as there are, then one fewer each time.
    for (; i >= 0; --i)
        if (const char* pResult = DoMatch(ms, s + i, ep + 1))
            return pResult;
    return nullptr;
}

// Lazy repetition for '-': it tries the rest of the pattern first and consumes one more matching
// byte only when that fails.
const char* MinExpand(Match& ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* pResult = DoMatch(ms, s, ep + 1))
            return pResult;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        ++s;
    }
}

// nWhat is kUnfinished for "(" or kPosition for "()". On failure the level is dropped again, so
// the caller backtracks with the captures it had.
const char* StartCapture(Match& ms, const char* s, const char* p, ptrdiff_t nWhat)
{
    const int nLevel = ms.nLevel;
    if (nLevel >= kMaxCaptures)
        return Fail(ms, "too many captures");
    ms.aCapture[nLevel].pInit = s;
    ms.aCapture[nLevel].nLen = nWhat;
    ms.nLevel = nLevel + 1;
    const char* pResult = DoMatch(ms, s, p);
    if (!pResult)
        --ms.nLevel;
    return pResult;
}

// On failure the length goes back to kUnfinished, so a later path can close this capture at
// another place.
const char* EndCapture(Match& ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms.aCapture[l].nLen = s - ms.aCapture[l].pInit;
    const char* pResult = DoMatch(ms, s, p);
    if (!pResult)
        ms.aCapture[l].nLen = kUnfinished;
    return pResult;
}

// A back-reference matches the exact bytes of the closed capture again, counting one step per 16
// bytes: a 100-byte capture adds 6.
const char* MatchCapture(Match& ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t nLen = static_cast<size_t>(ms.aCapture[l].nLen);
    Count(ms, static_cast<long long>(nLen / 16));
    if (static_cast<size_t>(ms.pSrcEnd - s) >= nLen && std::memcmp(ms.aCapture[l].pInit, s, nLen) == 0)
        return s + nLen;
    return nullptr;
}

// Matches the pattern from p against the subject from s and returns the end of the match, or
// nullptr. Items with nothing left to decide set bNext and continue in this loop instead of
// recursing, so only captures, repetitions and '?' use up depth. Each call takes one from nDepth
// and gives it back on return; after 200 nested calls it raises "pattern too complex".
const char* DoMatch(Match& ms, const char* s, const char* p)
{
    if (ms.nDepth-- == 0)
        return Fail(ms, "pattern too complex");
    for (;;)
    {
        Count(ms);
        if (p == ms.pPatEnd)
            break;
        bool bNext = false; // go on with the rest of the pattern at p
        switch (*p)
        {
        case '(':
            // "()" skips both bytes and records a position.
            s = Pat(ms, p + 1) == ')' ? StartCapture(ms, s, p + 2, kPosition) : StartCapture(ms, s, p + 1, kUnfinished);
            break;
        case ')':
            s = EndCapture(ms, s, p + 1);
            break;
        // '$' anchors only as the last byte of the pattern; anywhere else it is a literal
        // character.
        case '$':
            if (p + 1 == ms.pPatEnd)
            {
                s = s == ms.pSrcEnd ? s : nullptr;
                break;
            }
            goto single;
        case kEsc:
            switch (Pat(ms, p + 1))
            {
            case 'b':
                s = MatchBalance(ms, s, p + 2);
                if (s)
                {
                    // Skips "%b" and its two delimiters.
                    p += 4;
                    bNext = true;
                }
                break;
            case 'f':
            {
                p += 2;
                if (Pat(ms, p) != '[')
                    Fail(ms, "missing '[' after '%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // The byte before s, or 0 at the start of the subject. Example: "%f[%w]" at the
                // start of "hi" sees 0, which is not in %w, then 'h', which is, so it matches
                // without consuming a byte.
                const int cPrevious = s == ms.pSrcInit ? 0 : static_cast<unsigned char>(*(s - 1));
                if (!MatchBracketClass(cPrevious, p, ep - 1) && MatchBracketClass(Src(ms, s), p, ep - 1))
                {
                    p = ep;
                    bNext = true;
                }
                else
                    s = nullptr;
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // The digit is passed as a character, and CheckCapture turns it into an index.
                s = MatchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (s)
                {
                    p += 2;
                    bNext = true;
                }
                break;
            default:
                goto single;
            }
            break;
        default:
        single:
        {
            const char* ep = ClassEnd(ms, p);
            const char cSuffix = Pat(ms, ep);
            if (!SingleMatch(ms, s, p, ep))
            {
                // An optional item that does not match: go on after it.
                if (cSuffix == '*' || cSuffix == '?' || cSuffix == '-')
                {
                    p = ep + 1;
                    bNext = true;
                }
                else
                    s = nullptr;
                break;
            }
            switch (cSuffix)
            {
            case '?':
                // '?' first tries with the byte consumed and skips the item only if that fails.
                if (const char* pResult = DoMatch(ms, s + 1, ep + 1))
                    s = pResult;
                else
                {
                    p = ep + 1;
                    bNext = true;
                }
                break;
            case '+':
                // The first byte has already matched, so the greedy count starts one byte further
                // on.
                s = MaxExpand(ms, s + 1, p, ep);
                break;
            case '*':
                s = MaxExpand(ms, s, p, ep);
                break;
            case '-':
                s = MinExpand(ms, s, p, ep);
                break;
            default:
                // A plain item matched one byte, so both pointers advance and matching goes on.
                ++s;
                p = ep;
                bNext = true;
                break;
            }
            break;
        }
        }
        if (!bNext)
            break;
    }
    ++ms.nDepth;
    return s;
}

// Called once per call; the pattern end is explicit because a pattern may contain zero bytes.
void Prepare(Match& ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms.L = L;
    ms.pSrcInit = s;
    ms.pSrcEnd = s + ls;
    ms.pPatEnd = p + lp;
    ms.nSteps = 0;
}

// Called before each attempt at a new start position, so captures and depth left by a failed
// attempt do not carry over.
void Reprepare(Match& ms)
{
    ms.nLevel = 0;
    ms.nDepth = kMaxDepth;
}

// Pushes capture i (the whole match s..e for i 0 without captures); returns its length, or
// kPosition when it pushed a position.
ptrdiff_t GetCapture(Match& ms, int i, const char* s, const char* e, const char** ppCapture)
{
    // An index past the captures in use is valid only as index 0 when there are no captures at
    // all, and then it stands for the whole match s..e.
    if (i >= ms.nLevel)
    {
        if (i != 0)
            luaL_error(ms.L, "invalid capture index %%%d", i + 1);
        *ppCapture = s;
        return e - s;
    }
    const ptrdiff_t nLen = ms.aCapture[i].nLen;
    *ppCapture = ms.aCapture[i].pInit;
    if (nLen == kUnfinished)
        luaL_error(ms.L, "unfinished capture");
    else if (nLen == kPosition)
        lua_pushinteger(ms.L, (ms.aCapture[i].pInit - ms.pSrcInit) + 1);
    return nLen;
}

void PushCapture(Match& ms, int i, const char* s, const char* e)
{
    const char* pCapture = nullptr;
    const ptrdiff_t nLen = GetCapture(ms, i, s, e, &pCapture);
    if (nLen != kPosition)
        lua_pushlstring(ms.L, pCapture, static_cast<size_t>(nLen));
}

// With no captures, one value is pushed, the whole match, unless s is nullptr: find passes nullptr
// so that it returns only its two positions.
int PushCaptures(Match& ms, const char* s, const char* e)
{
    const int nLevels = ms.nLevel == 0 && s ? 1 : ms.nLevel;
    luaL_checkstack(ms.L, nLevels, "too many captures");
    for (int i = 0; i < nLevels; ++i)
        PushCapture(ms, i, s, e);
    return nLevels;
}

// A relative start position as the string library reads it, 1-based.
size_t StartAt(lua_Integer nPos, size_t nLen)
{
    // Example with nLen 10: 3 gives 3, 0 gives 1, -3 gives 8 and -20 gives 1. A value past the end
    // passes through, and the caller rejects it.
    if (nPos > 0)
        return static_cast<size_t>(nPos);
    if (nPos == 0)
        return 1;
    if (nPos < -static_cast<lua_Integer>(nLen))
        return 1;
    return nLen + static_cast<size_t>(nPos) + 1;
}

bool NoSpecials(const char* p, size_t lp)
{
    size_t nUpTo = 0;
    // Lua strings end with a zero byte, so strpbrk stops at the first zero inside the pattern.
    // Example: lp 3 for "a\0b" checks "a", moves to offset 2, checks "b", moves to 4 and stops.
    do
    {
        if (std::strpbrk(p + nUpTo, kszSpecials))
            return false;
        nUpTo += std::strlen(p + nUpTo) + 1; // a zero byte inside: look past it
    } while (nUpTo <= lp);
    return true;
}

// The first s2 in s1, counting the bytes compared.
const char* FindPlain(Match& ms, const char* s1, size_t l1, const char* s2, size_t l2)
{
    // An empty needle is found at the start.
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    --l2; // the first byte is found by memchr, the rest compared
    // memchr only scans start positions where the rest of s2 still fits. Example: "ab" in "cab":
    // l2 becomes 1 and l1 becomes 2, memchr finds 'a' at offset 1, memcmp compares "b", and the
    // result is s1 + 1.
    l1 -= l2;
    const void* pFound;
    while (l1 > 0 && (pFound = std::memchr(s1, *s2, l1)) != nullptr)
    {
        const char* pInit = static_cast<const char*>(pFound) + 1;
        // Steps are the bytes memchr skipped plus the bytes compared, one step per 16, plus one,
        // so each candidate costs at least one step.
        Count(ms, static_cast<long long>((pInit - s1) / 16 + l2 / 16 + 1));
        if (std::memcmp(pInit, s2 + 1, l2) == 0)
            return pInit - 1;
        // A failed candidate moves the search to just past its first byte.
        l1 -= static_cast<size_t>(pInit - s1);
        s1 = pInit;
    }
    return nullptr;
}

int FindOrMatch(lua_State* L, bool bFind)
{
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // The 1-based start becomes a 0-based offset. An offset of ls still runs, since an empty
    // pattern matches at the end; one beyond that, such as init 12 on a 10-byte string, returns
    // fail.
    const size_t nInit = StartAt(luaL_optinteger(L, 3, 1), ls) - 1;
    if (nInit > ls)
    {
        luaL_pushfail(L);
        return 1;
    }
    Match ms;
    // A true fourth argument, or a pattern without special bytes, means a plain search.
    if (bFind && (lua_toboolean(L, 4) || NoSpecials(p, lp)))
    {
        Prepare(ms, L, s, ls, p, lp);
        if (const char* pFound = FindPlain(ms, s + nInit, ls - nInit, p, lp))
        {
            lua_pushinteger(L, (pFound - s) + 1);
            lua_pushinteger(L, static_cast<lua_Integer>((pFound - s) + lp));
            return 2;
        }
    }
    else
    {
        const char* s1 = s + nInit;
        // '^' anchors only at the very start and is removed, so the matcher never sees it; an
        // anchored pattern is tried at one position only.
        const bool bAnchor = *p == '^';
        if (bAnchor)
        {
            ++p;
            --lp;
        }
        Prepare(ms, L, s, ls, p, lp);
        do
        {
            Reprepare(ms);
            // Tries each start from nInit up to and including the end of the subject, where an
            // empty match can still succeed.
            if (const char* pEnd = DoMatch(ms, s1, p))
            {
                if (bFind)
                {
                    lua_pushinteger(L, (s1 - s) + 1);
                    // pEnd - s is the 1-based index of the last matched byte.
                    lua_pushinteger(L, pEnd - s);
                    return PushCaptures(ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(ms, s1, pEnd);
            }
        } while (s1++ < ms.pSrcEnd && !bAnchor);
    }
    luaL_pushfail(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindOrMatch(L, true);
}

int MatchFn(lua_State* L)
{
    return FindOrMatch(L, false);
}

// Lives in a full userdata that is the iterator's third upvalue; pSrc is where the next search
// starts and pLastMatch is the end of the previous match.
struct GMatchState
{
    const char* pSrc;
    const char* pPat;
    const char* pLastMatch;
    Match ms;
};

int GMatchNext(lua_State* L)
{
    auto* pState = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    // The iterator may be called from another Lua thread than the one that called gmatch, so
    // errors and results go to the calling state.
    pState->ms.L = L;
    // Using <= lets an empty match at the very end be found.
    for (const char* pSrc = pState->pSrc; pSrc <= pState->ms.pSrcEnd; ++pSrc)
    {
        Reprepare(pState->ms);
        const char* pEnd = DoMatch(pState->ms, pSrc, pState->pPat);
        // An empty match where the last one ended is no new match.
        if (pEnd && pEnd != pState->pLastMatch)
        {
            pState->pSrc = pState->pLastMatch = pEnd;
            return PushCaptures(pState->ms, pSrc, pEnd);
        }
    }
    return 0;
}

int GMatch(lua_State* L)
{
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t nInit = StartAt(luaL_optinteger(L, 3, 1), ls) - 1;
    lua_settop(L, 2); // the two strings stay alive as upvalues of the iterator
    // The userdata is created with no user values; its memory belongs to Lua.
    auto* pState = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
    if (nInit > ls)
        nInit = ls + 1; // starts after the end: no match
    Prepare(pState->ms, L, s, ls, p, lp);
    pState->pSrc = s + nInit;
    pState->pPat = p;
    pState->pLastMatch = nullptr;
    // The upvalues are the subject, the pattern and the state, in that order, which
    // lua_upvalueindex(3) in GMatchNext relies on. '^' is not stripped here, so gmatch reads it as
    // a literal byte.
    lua_pushcclosure(L, GMatchNext, 3);
    return 1;
}

// Adds the replacement string (argument 3) for the match s..e, its "%n" replaced.
void AddString(Match& ms, luaL_Buffer* pBuffer, const char* s, const char* e)
{
    lua_State* L = ms.L;
    size_t l = 0;
    // A number at argument 3 is converted to a string in place by lua_tolstring.
    const char* pNew = lua_tolstring(L, 3, &l);
    const char* p;
    while ((p = static_cast<const char*>(std::memchr(pNew, kEsc, l))) != nullptr)
    {
        luaL_addlstring(pBuffer, pNew, static_cast<size_t>(p - pNew));
        ++p; // past the escape; the string's terminating zero when it was the last byte
        // "%%" gives one '%', "%0" the whole match and "%1" to "%9" the captures; with no
        // captures, "%1" also gives the whole match, through the index 0 case in GetCapture.
        if (*p == kEsc)
            luaL_addchar(pBuffer, *p);
        else if (*p == '0')
            luaL_addlstring(pBuffer, s, static_cast<size_t>(e - s));
        else if (std::isdigit(static_cast<unsigned char>(*p)))
        {
            const char* pCapture = nullptr;
            const ptrdiff_t nLen = GetCapture(ms, *p - '1', s, e, &pCapture);
            // GetCapture pushed the position as an integer, and luaL_addvalue moves it from the
            // stack into the buffer.
            if (nLen == kPosition)
                luaL_addvalue(pBuffer);
            else
                luaL_addlstring(pBuffer, pCapture, static_cast<size_t>(nLen));
        }
        else
            luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
        // Consumes the text before the '%', the '%' itself and the byte after it.
        l -= static_cast<size_t>(p + 1 - pNew);
        pNew = p + 1;
    }
    luaL_addlstring(pBuffer, pNew, l);
}

// Adds the replacement of the match s..e; false when the match is kept as it was.
bool AddValue(Match& ms, luaL_Buffer* pBuffer, const char* s, const char* e, int nType)
{
    lua_State* L = ms.L;
    switch (nType)
    {
    // A function gets every capture (or the whole match), and its first result is the replacement.
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is indexed by the first capture, or by the whole match when there are no
        // captures.
        PushCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: // a number or a string
        AddString(ms, pBuffer, s, e);
        return true;
    }
    // false or nil keeps the matched text unchanged, and the false return tells GSub that nothing
    // was replaced here.
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        luaL_addlstring(pBuffer, s, static_cast<size_t>(e - s));
        return false;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(pBuffer);
    return true;
}

int GSub(lua_State* L)
{
    size_t nSrcLen = 0;
    size_t lp = 0;
    const char* pSrc = luaL_checklstring(L, 1, &nSrcLen);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* pLastMatch = nullptr;
    const int nType = lua_type(L, 3);
    // The default limit, the length plus one, is as many matches as there are start positions,
    // counting the end.
    const lua_Integer nMax = luaL_optinteger(L, 4, static_cast<lua_Integer>(nSrcLen) + 1);
    const bool bAnchor = *p == '^';
    lua_Integer n = 0;
    bool bChanged = false;
    Match ms;
    luaL_Buffer buffer;
    luaL_argexpected(L, nType == LUA_TNUMBER || nType == LUA_TSTRING || nType == LUA_TFUNCTION || nType == LUA_TTABLE,
                     3, "string/function/table");
    luaL_buffinit(L, &buffer);
    if (bAnchor)
    {
        ++p;
        --lp;
    }
    Prepare(ms, L, pSrc, nSrcLen, p, lp);
    while (n < nMax)
    {
        Reprepare(ms);
        const char* e = DoMatch(ms, pSrc, p);
        // An empty match right where the last match ended is not a new match; instead one byte is
        // copied and the search moves on. Example: "x*" over "ab" with "-" gives "-a-b-" and 3.
        if (e && e != pLastMatch)
        {
            ++n;
            // AddValue comes first in the expression, so it runs even when bChanged is already
            // true.
            bChanged = AddValue(ms, &buffer, pSrc, e, nType) || bChanged;
            pSrc = pLastMatch = e;
        }
        else if (pSrc < ms.pSrcEnd)
            luaL_addchar(&buffer, *pSrc++);
        else
            break;
        // An anchored pattern gets a single attempt, at the start.
        if (bAnchor)
            break;
    }
    // When no replacement changed the text, the original string argument is returned as it is.
    if (!bChanged)
        lua_pushvalue(L, 1);
    else
    {
        // Appends the part of the subject after the last match or copied byte.
        luaL_addlstring(&buffer, pSrc, static_cast<size_t>(ms.pSrcEnd - pSrc));
        luaL_pushresult(&buffer);
    }
    // n counts matches, including those whose replacement kept the original text.
    lua_pushinteger(L, n);
    return 2;
}
} // namespace

// Replaces find, match, gmatch and gsub in the global string table with the step-counting
// versions. With the standard string library, the strings' metatable indexes that same table, so
// method calls such as s:find reach them too. lua_getglobal pushes a value whatever its type, so
// the pop always runs.
void tLuaBoundPatternFunctions(lua_State* L)
{
    if (lua_getglobal(L, "string") == LUA_TTABLE)
    {
        const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", GMatch}, {"gsub", GSub}};
        for (const luaL_Reg& r : functions)
        {
            lua_pushcfunction(L, r.func);
            lua_setfield(L, -2, r.name);
        }
    }
    lua_pop(L, 1);
}
