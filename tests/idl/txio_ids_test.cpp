// Ids of the document-side interfaces, the writer class and the type library, against their registry form.
#include "txioapi/txioapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The registry form XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, upper-case hexadecimal.
std::string Format(const GUID& g) {
    char s[40];
    std::snprintf(s, sizeof s, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return s;
}

struct IdCase {
    const GUID& id;
    const GUID& traitId;
    const char* text;
    const char* name;
};
#define ID(I, text) \
    IdCase { IID_##I, TxioInterfaceId<I>::iid(), text, #I }

TEST(TxioIds, EveryInterfaceIdMatchesItsRegistryFormAndItsTrait) {
    const IdCase cases[] = {
        ID(TxioBase, "D0382388-BF85-4460-A3F1-00000000FFFF"),
        ID(TxioFactory, "D0382388-BF85-4460-A3F1-00000000FFFE"),
        ID(TxioSpanFormat, "D0382388-BF85-4460-A3F1-000000000002"),
        ID(TxioSpanFormatRo, "5C270A00-E855-42A3-8742-2E0A0F00657F"),
        ID(TxioParagraphFormat, "D0382388-BF85-4460-A3F1-000000000001"),
        ID(TxioListFormatOverride, "18037A1B-39F2-4027-9AD5-DD23F326DE47"),
        ID(TxioList, "E8F0D606-20E2-4C09-9496-07C3A8516479"),
        ID(TxioLevel, "934F73DA-7816-4301-9065-D9C54EE8D420"),
        ID(TxioParagraphFormatRo, "2C6393DF-FB2F-4BCD-AE12-42BB35242C04"),
        ID(TxioSectionFormat, "D0382388-BF85-4460-A3F1-000000000003"),
        ID(TxioTablePosition, "0FAF605F-493A-4822-905F-DAB4131FDD1F"),
        ID(TxioTablePositionRo, "A480A2E9-8C93-469C-B6A7-735496FA8551"),
        ID(TxioRowFormat, "EF6E13C9-A061-429D-AE08-3E691E67DE38"),
        ID(TxioRowFormatRo, "27D97D8D-69A7-485B-BF1B-62941E9DA036"),
        ID(TxioCellFormat, "B91A5634-56BB-4536-80F0-AB701CD80DA2"),
        ID(TxioCellFormatRo, "D01AC5AE-EF33-4A5D-A097-4195161D3420"),
        ID(TxioFrameFormat, "AF841654-DF84-4D16-A53A-1227E886BBF9"),
        ID(TxioSectionFormatRo, "BBDD32CE-B367-4465-B221-48F09FE02D18"),
        ID(TxioDocument, "D0382388-BF85-4460-A3F1-000000000000"),
        ID(TxioFonts, "D0382388-BF85-4460-A3F1-000000000004"),
        ID(TxioStyleSheet, "D0382388-BF85-4460-A3F1-000000000006"),
        ID(TxioStyle, "D0382388-BF85-4460-A3F1-000000000005"),
        ID(TxioLists, "D50387D8-4468-4116-A32F-431CB9FBA91C"),
        ID(TxioBookmark, "EA658BC3-4DBD-429B-910E-16C7A735F1AD"),
#ifndef TXIO_INPROC_SERVER
        ID(TxioProtRange, "BAEC4DC9-F69A-4BEA-AA8C-0F1CBDF8D84E"),
#endif
        ID(TxioDocumentSettings, "C3BDB4AB-81E8-44D2-ABB7-090F20B4D683"),
        ID(TxioDocumentSettingsRo, "04CE7887-073A-484E-A99E-F626A67BE017"),
        ID(TxioPictureBullet, "13FE8D4B-8D58-49EE-9976-0773715CEADA"),
        ID(TxioUsers, "9E7108C2-9265-45FD-8ECC-DF0D4692F44C"),
        ID(TxioUser, "06552533-6DB0-4DF0-9FDE-40BF125A0F18"),
        ID(TxioMetas, "64F0469F-E41E-41B1-9AE9-0AAC75EC3D6F"),
        ID(TxioCustomMetas, "C4E1D15F-872B-4560-B826-C3DFA9C6558F"),
        ID(TxioSubDocument, "95EE0B9A-970C-4599-B22B-84CCF473A62A"),
        ID(TxioSections, "26671EB9-4107-48AB-8C68-DE85714FB090"),
        ID(TxioParagraphs, "8D4BE659-1443-4D64-8244-88F4DF83CD6C"),
        ID(TxioSpans, "E5099749-C1F4-4E1F-BECF-FD1D561B6864"),
        ID(TxioBookmarks, "2969CC06-3ECB-471D-AA47-2A2874720448"),
#ifndef TXIO_INPROC_SERVER
        ID(TxioProtRanges, "0EECF1FB-DCE9-488E-8129-E6A55C05169C"),
#endif
        ID(TxioAnnotations, "C5078437-8301-4BB8-8F4B-A19D910E449F"),
        ID(TxioAnnotation, "8A4A61CA-BDFD-4B45-961B-2D5E1589EC8B"),
        ID(TxioFootnotes, "5A885E96-9233-4525-A003-E7494548B7BC"),
        ID(TxioFootnote, "27771833-4CA0-4B64-84E7-FB70D2BF6FCD"),
        ID(TxioEndnotes, "A7324A90-177D-46E3-A691-4C89F57437DF"),
        ID(TxioEndnote, "D8045F88-430C-489B-9586-059414950114"),
        ID(TxioFieldMarks, "EFEB210B-B972-4510-B23E-744C36E7569A"),
        ID(TxioFieldMark, "13A56AC2-75D6-4536-A47F-D445FEDBA2E0"),
        ID(TxioDrawings, "BB0B6BD9-6045-43AD-BAA0-FF64B20872D7"),
        ID(TxioEmbShapes, "0FAAA06C-F3E6-4F26-BE9B-97A54899C794"),
        ID(TxioTables, "29BF6B02-AAA5-4960-9D72-B4E72F0ED2A5"),
        ID(TxioTable, "8CE29260-8590-4539-8DC2-4675AF474444"),
        ID(TxioRow, "34FA13C9-9B26-4D0F-AF5E-0A36F317298F"),
        ID(TxioFileWriter, "D0382388-BF85-4460-A3F1-00000000F000"),
    };
#ifdef TXIO_INPROC_SERVER
    EXPECT_EQ(sizeof cases / sizeof cases[0], 50u);
#else
    EXPECT_EQ(sizeof cases / sizeof cases[0], 52u);
#endif
    std::vector<std::string> seen;
    for (const IdCase& c : cases) {
        EXPECT_EQ(Format(c.id), c.text) << c.name;
        EXPECT_TRUE(IsEqualIID(c.id, c.traitId)) << c.name;
        for (const std::string& s : seen) EXPECT_NE(s, c.text) << c.name << " shares its id";
        seen.push_back(c.text);
    }
}
#undef ID

TEST(TxioIds, LibraryAndWriterClass) {
    EXPECT_EQ(Format(LIBID_TxioApiLib), "27B637F2-82D8-4689-AD70-E66091347682");
    EXPECT_EQ(Format(CLSID_CTxioFileWriter), "3306E2B3-2726-4968-8FA5-DA386BBF1F90");
    // The writer's default interface is in the document family with the number F000.
    EXPECT_EQ(Format(IID_TxioFileWriter), "D0382388-BF85-4460-A3F1-00000000F000");
}

}  // namespace
