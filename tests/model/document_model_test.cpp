// The document's life in the model: the releases a higher layer registers for its records.
#include "model/document_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using txio::DocumentModel;

std::string g_released;

void ReleaseA(DocumentModel&) { g_released += 'a'; }
void ReleaseB(DocumentModel& model) {
    g_released += 'b';
    model.AddCleanup(&ReleaseA);  // registered during a close: waits for the next one
}

TEST(DocumentModelClose, RegisteredReleasesRunOnceInTheirOrder) {
    g_released.clear();
    {
        DocumentModel model;
        model.CloseDocument();
        EXPECT_EQ(g_released, "");  // nothing registered: nothing to release

        model.AddCleanup(&ReleaseB);
        model.AddCleanup(&ReleaseA);
        model.AddCleanup(&ReleaseB);  // again: still once
        model.CloseDocument();
        EXPECT_EQ(g_released, "ba");
        EXPECT_TRUE(model.closed());
        EXPECT_EQ(model.main(), nullptr);

        // An open releases what was made before it: the release ReleaseB registered runs now.
        model.StartDocument(nullptr);
        EXPECT_FALSE(model.closed());
        EXPECT_EQ(g_released, "baa");
        model.AddCleanup(&ReleaseA);
    }
    // A release registered after the open runs at the destructor's close.
    EXPECT_EQ(g_released, "baaa");
}

}  // namespace
