// A list of one level with an override over it, made through a document's lists for the tests of styles
// whose paragraph lists name the level; the level's left indent is set through its paragraph format.
#ifndef TXIO_TESTS_FACADES_STYLES_ONE_LEVEL_LIST_H
#define TXIO_TESTS_FACADES_STYLES_ONE_LEVEL_LIST_H

#include <gtest/gtest.h>

#include "facades/format/txio_format.h"
#include "txioapi/txio_interfaces.h"

namespace txio::testing {

struct OneLevelList {
    explicit OneLevelList(TxioDocument* doc) {
        TxioLists* lists = nullptr;
        EXPECT_EQ(doc->get_Lists(&lists), S_OK);
        EXPECT_EQ(lists->NewList(&list, 1), S_OK);
        EXPECT_EQ(lists->NewListFormatOverride(list, &over), S_OK);
        EXPECT_EQ(list->get_Level(0, &level), S_OK);
    }
    ~OneLevelList() {
        level->Release();
        over->Release();
        list->Release();
    }
    OneLevelList(const OneLevelList&) = delete;
    OneLevelList& operator=(const OneLevelList&) = delete;

    void Indent(LONG twips) {
        TxioParagraphFormat* f = NewParagraphFormat();
        f->put_LeftIndent(twips);
        EXPECT_EQ(level->put_ParaFormat(f), S_OK);
        f->Release();
    }
    // Makes the style's paragraph list name the level (and nothing else).
    void NameIn(TxioStyle* style) {
        TxioParagraphFormat* f = NewParagraphFormat();
        f->put_ListFormatOverride(over);
        f->put_ListLevel(0);
        EXPECT_EQ(style->put_format(1, f), S_OK);
        f->Release();
    }

    TxioList* list = nullptr;
    TxioListFormatOverride* over = nullptr;
    TxioLevel* level = nullptr;
};

}  // namespace txio::testing

#endif
