// Interface ids of the drawing side, checked against their registry spelling.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "txioapi/dgio_interfaces.h"

namespace {

std::string Spell(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

struct IdCase {
    const char* name;
    const GUID& iid;
    const GUID& traitIid;
    const char* spelled;
};

const IdCase kIds[] = {
    {"DgioBase", IID_DgioBase, TxioInterfaceId<DgioBase>::iid(), "D0382388-BF85-0000-A3F1-00000000FFFF"},
    {"DgioFactory", IID_DgioFactory, TxioInterfaceId<DgioFactory>::iid(), "D0382388-BF85-0000-A3F1-00000000FFFE"},
    {"DgioShape", IID_DgioShape, TxioInterfaceId<DgioShape>::iid(), "D0382388-BF85-0000-A3F1-000000000001"},
    {"DgioShapeFormat", IID_DgioShapeFormat, TxioInterfaceId<DgioShapeFormat>::iid(),
     "D0382388-BF85-0000-A3F1-000000000002"},
    {"DgioBlipStore", IID_DgioBlipStore, TxioInterfaceId<DgioBlipStore>::iid(), "D0382388-BF85-0000-A3F1-000000000003"},
    {"DgioBlip", IID_DgioBlip, TxioInterfaceId<DgioBlip>::iid(), "D0382388-BF85-0000-A3F1-000000000004"},
    {"DgioShapeEx", IID_DgioShapeEx, TxioInterfaceId<DgioShapeEx>::iid(), "3BA2226F-B31D-472C-8FE0-3FA6D5549436"},
    {"DgioShapeFormatRo", IID_DgioShapeFormatRo, TxioInterfaceId<DgioShapeFormatRo>::iid(),
     "FD5F23B7-646F-436A-87A5-7F9E4CD2470D"},
    {"DgioPathParser", IID_DgioPathParser, TxioInterfaceId<DgioPathParser>::iid(),
     "A6FE2165-F96F-4C80-B19A-C29401AAE6BB"},
    {"DgioPathUnParser", IID_DgioPathUnParser, TxioInterfaceId<DgioPathUnParser>::iid(),
     "9C92821D-4967-41E1-BA9A-EEC0FAB30A2D"},
    {"DgioLockBuffer", IID_DgioLockBuffer, TxioInterfaceId<DgioLockBuffer>::iid(),
     "EF38DA28-50A6-4E96-B587-6D6872046C48"},
};

TEST(DgioIds, EachInterfaceHasItsId) {
    for (const IdCase& c : kIds) {
        EXPECT_EQ(Spell(c.iid), c.spelled) << c.name;
        EXPECT_TRUE(IsEqualGUID(c.traitIid, c.iid)) << c.name;
    }
}

TEST(DgioIds, IdsAreDistinctFromEachOtherAndFromTheDocumentBases) {
    std::set<std::string> seen;
    for (const IdCase& c : kIds) EXPECT_TRUE(seen.insert(Spell(c.iid)).second) << c.name;
    EXPECT_EQ(seen.count(Spell(IID_TxioBase)), 0u);
    EXPECT_EQ(seen.count(Spell(IID_IUnknown)), 0u);
    EXPECT_EQ(seen.count(Spell(PrivateImplIID)), 0u);
}

}  // namespace
