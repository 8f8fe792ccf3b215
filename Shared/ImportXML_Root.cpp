/*
 * Reports the local name of an XML file's first element by parsing only as far as that element.
 * tReadXMLRootName first checks that the path opens as a file and is not a directory; only those
 * two checks return false. It then runs a progressive SAX2 parse with CRootFinder as content,
 * error and entity handler, and stops at the first element start. External DTDs are not loaded and
 * entity expansion is capped. A parse error leaves sRoot empty but still returns true.
 */
#include "Shared/ImportXML.h"

#include "varnak/include/tString.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Notes the first element and reads nothing from outside the file.
class CRootFinder : public xercesc::DefaultHandler
{
public:
    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes&) override
    {
        if (!m_bFound)
            m_sRoot = localname ? tFromU16(localname, std::char_traits<char16_t>::length(localname)) : wxString();
        m_bFound = true;
    }
    // Rethrowing ends the parse; the catch-all in tReadXMLRootName turns it into an empty root
    // name.
    void fatalError(const xercesc::SAXParseException& e) override { throw e; }
    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLByte s_abEmpty[1] = {0};
        // Every external entity resolves to an empty in-memory buffer, so nothing outside the file
        // is read.
        return new xercesc::MemBufInputSource(s_abEmpty, 0, systemId ? systemId : u"", false);
    }

    bool m_bFound = false;
    wxString m_sRoot;
};
} // namespace

bool tReadXMLRootName(const wxString& sPath, wxString& sRoot)
{
    sRoot.clear();
    const std::filesystem::path path(std::string(sPath.fn_str()));
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            return false;
    }
    // Without the parser platform the file counts as readable, but no name is read.
    if (!tXMLParserPlatformStarted())
        return true;
    CRootFinder finder;
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(1000);
    try
    {
        using xercesc::XMLUni;
        std::unique_ptr<xercesc::SAX2XMLReader> pReader(xercesc::XMLReaderFactory::createXMLReader());
        pReader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        pReader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        pReader->setFeature(XMLUni::fgXercesSchema, false);
        pReader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        pReader->setContentHandler(&finder);
        pReader->setErrorHandler(&finder);
        pReader->setEntityResolver(&finder);
        const std::u16string sPath16 = kvWStringToUTF16(sPath);
        xercesc::LocalFileInputSource source(sPath16.c_str());
        xercesc::XMLPScanToken token;
        // parseFirst and parseNext advance one step at a time, so the loop stops as soon as the
        // handler has seen the root and the rest of the file is never scanned.
        bool bMore = pReader->parseFirst(source, token);
        while (bMore && !finder.m_bFound)
            bMore = pReader->parseNext(token);
        // When the scan stops early, parseReset ends the unfinished progressive parse.
        if (bMore)
            pReader->parseReset(token);
    }
    catch (...)
    {
        // Not XML up to its root: no root name.
    }
    if (finder.m_bFound)
        sRoot = finder.m_sRoot;
    return true;
}
