/*
 * Supplies the XLIFF handler type from four parts: a format table with OutputXLIFF as writer and
 * no layout check or save names, a GUID parsed once, fixed export options, and registry hooks that
 * register the type for opening only, make new handlers and let the user pick a file.
 */
#include "import/XLIFFImporter.h"

#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcLocalisationEngine.h"


namespace
{
const CXMLFormat s_format = {
    L"xliff", L"xliff", nullptr, L"XLIFF", &OutputXLIFF, nullptr, nullptr, nullptr, nullptr, nullptr,
};
} // namespace

const tGUID& XLIFFImporterGUID()
{
    static const tGUID s_guid = []
    {
        tGUID guid;
        tStringToGUID(kszXLIFFImporterGUID, guid);
        return guid;
    }();
    return s_guid;
}

CXLIFFImporter::CXLIFFImporter() : CXMLFormatImporter(s_format)
{
    // The destructor leaves this context again, so the context spans the handler's life.
    tDebugContextEnter("ImportXLIFF");
}

CXLIFFImporter::~CXLIFFImporter()
{
    tDebugContextLeave("ImportXLIFF");
}

SExportOptions CXLIFFImporter::GetExportOptions() const
{
    // Keeps notes, the incomplete marker, tilde expansion and entities, and leaves out timestamps,
    // user names, hyperlinks, frequencies and click-to-select; section 0 gets an entry of 0 with
    // an empty map.
    SExportOptions options;
    options.bNotes = true;
    options.bTimestamps = false;
    options.bUsernames = false;
    options.bHyperlink = false;
    options.bIncompleteMarker = true;
    options.bFrequency = false;
    options.bExpandTildes = true;
    options.bEntities = true;
    options.bNoTransforms = false;
    options.bClickToSelect = false;
    options.mapSections[0] = {0, tcLSMap()};
    return options;
}

bool Init_XLIFFImporter()
{
    return g_pIORegistry->RegisterIO(XLIFFImporterGUID(), IOFLAG_OPEN, "XLIFFImporter",
                                     "XLIFF (XML Localisation Interchange File Format) in XLIFF mode [beta]",
                                     &AllocateIO_XLIFFImporter, &SelectDataSource_XLIFFImporter);
}

void Done_XLIFFImporter()
{
    g_pIORegistry->Unregister(XLIFFImporterGUID());
}

std::unique_ptr<tcIO> AllocateIO_XLIFFImporter()
{
    return std::make_unique<CXLIFFImporter>();
}

bool SelectDataSource_XLIFFImporter(wchar_t* szBuffer, size_t nBufferSize)
{
    tcDebugInfo dbg("SelectDataSource_XLIFFImporter");
    // The dialog title comes from the localisation engine's OPEN_PROJECT_TITLE entry.
    return tSelectXMLFormatFile("XLIFF files (*.xlf;*.xliff)|*.xlf;*.xliff|All files (*.*)|*.*", szBuffer, nBufferSize,
                                g_LocEngine.FindTranslation("OPEN_PROJECT_TITLE"));
}
