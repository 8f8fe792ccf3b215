#pragma once

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/string.h>

#include <string>

// The clipboard's text in UTF-8, or "(none)" when it holds none. Header only.
inline std::string ClipboardText()
{
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->GetData(data))
        return "(none)";
    return data.GetText().utf8_string();
}

// Puts sText on the clipboard; false when the clipboard could not be opened.
inline bool SetClipboardText(const wxString& sText)
{
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(sText));
}
