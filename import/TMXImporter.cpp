/*
 * Supplies the TMX handler type from three parts: a format table that the CXMLFormatImporter base
 * is built from, a GUID parsed once, and registry hooks that register the type for opening, saving
 * and save-as, make new handlers and let the user pick a file.
 */
#include "import/TMXImporter.h"

#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcIO.h"

namespace
{
const CXMLFormat s_format = {
    L"tmx",
    L"tmxdoc",
    L"tmx",
    L"TMX",
    &OutputTMX,
    nullptr,
    nullptr,
    "CTMXImporter::Save",
    "CTMXImporter::SaveAs",
    &tIsTMXLayoutKind,
};
} // namespace

const tGUID& TMXImporterGUID()
{
    // Parsed on the first call only; the function-local static makes every later call return the
    // same object.
    static const tGUID s_guid = []
    {
        tGUID guid;
        tStringToGUID(kszTMXImporterGUID, guid);
        return guid;
    }();
    return s_guid;
}

CTMXImporter::CTMXImporter() : CXMLFormatImporter(s_format)
{
    tcDebugInfo dbg("CTMXImporter::CTMXImporter");
    m_sSeparator = "%n%n";
    // Tools write segments with line breaks and tabs without declaring xml:space="preserve".
    m_bKeepLineBreaks = true;
}

CTMXImporter::~CTMXImporter()
{
    tcDebugInfo dbg("CTMXImporter::~CTMXImporter");
}

bool Init_TMXImporter()
{
    tcDebugInfo dbg("Init_TMXImporter");
    // Unlike the XLIFF handler, this type is registered for saving and save-as as well as opening.
    return g_pIORegistry->RegisterIO(TMXImporterGUID(), IOFLAG_SAVE | IOFLAG_SAVEAS | IOFLAG_OPEN, "TMXImporter",
                                     "TMX (Translation Memory eXchange) in TMX mode [beta]", &AllocateIO_TMXImporter,
                                     &SelectDataSource_TMXImporter);
}

void Done_TMXImporter()
{
    tcDebugInfo dbg("Done_TMXImporter");
    g_pIORegistry->Unregister(TMXImporterGUID());
}

std::unique_ptr<tcIO> AllocateIO_TMXImporter()
{
    tcDebugInfo dbg("AllocateIO_TMXImporter");
    return std::make_unique<CTMXImporter>();
}

bool SelectDataSource_TMXImporter(wchar_t* szBuffer, size_t nBufferSize)
{
    tcDebugInfo dbg("SelectDataSource_TMXImporter");
    // The filter offers .tmx files first, then all files.
    return tSelectXMLFormatFile("TMX files (*.tmx)|*.tmx|All files (*.*)|*.*", szBuffer, nBufferSize);
}
