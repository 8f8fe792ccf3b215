// The repair of a received target full of markup its source lacks (tMakeTargetsSafe, as a project
// opens): milliseconds for targets of 10,000 and 160,000 foreign pieces (unknown empty elements,
// codes the source lacks, copies of a source code beyond its count, CDATA sections), and how much
// more a piece costs in the larger one. A repair in linear time keeps that ratio near 1.
//
//     bench_repair
//
// Prints "name: value" lines; exits with 1 when a repair left a foreign piece behind.
#include "engine/TargetCodes.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

const char kImage[] = "<ph id=\"2\"><![CDATA[<img src=\"g.png\" alt=\"]]><sub>Gear</sub><![CDATA[\">]]></ph>";

// A unit whose target holds nPieces foreign pieces between words.
std::string Unit(int nPieces)
{
    std::string sTarget;
    sTarget.reserve(static_cast<size_t>(nPieces) * 40);
    for (int i = 0; i < nPieces; ++i)
    {
        switch (i % 4)
        {
        case 0:
            sTarget += "<x-unknown/>";
            break;
        case 1:
            sTarget += "<ph id=\"9\"><![CDATA[<script>x()</script>]]></ph>";
            break;
        case 2:
            sTarget += kImage;
            break;
        default:
            sTarget += "w<![CDATA[<b>]]>";
            break;
        }
    }
    return std::string("<trans-unit><source>Click ") + kImage + ".</source><target>Klicken " + kImage + sTarget +
           "</target></trans-unit>";
}

struct SResult
{
    double fMilliseconds = 0;
    int nRepaired = 0;
    bool bClean = false;
};

SResult Repair(int nPieces)
{
    tcDocument doc;
    doc.CreateDoc("project");
    tcElement* pKind = tEnsureElementExists(&doc, "body", nullptr, false, CHILD_ZEROORMORE);
    tcNode* pBody = doc.AllocateElement(pKind);
    SResult result;
    if (!pBody->ParseXML(wxString::FromUTF8(Unit(nPieces)), &doc))
        return result;
    tcNode* pUnit = pBody->GetChild(0);
    const Clock::time_point start = Clock::now();
    result.nRepaired = tMakeTargetsSafe(pUnit).Total();
    result.fMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // What stays: the words, the image once, and the text the rest became.
    const tcNode* pTarget = pUnit->GetChild(1);
    result.bClean = pTarget->GetNumChildren() == 3 && tMakeTargetsSafe(pUnit).Total() == 0;
    doc.DeleteTreeFromMem(pBody);
    return result;
}
} // namespace

int main()
{
    const SResult small = Repair(10000);
    const SResult large = Repair(160000);
    std::printf("repair_10000_pieces_ms: %.1f\n", small.fMilliseconds);
    std::printf("repair_160000_pieces_ms: %.1f\n", large.fMilliseconds);
    std::printf("cost_per_piece_160000_vs_10000: %.2f\n",
                small.fMilliseconds > 0 ? large.fMilliseconds / 16.0 / small.fMilliseconds : 0.0);
    std::printf("pieces_repaired_160000: %d\n", large.nRepaired);
    return small.bClean && large.bClean && large.nRepaired == 160000 ? 0 : 1;
}
