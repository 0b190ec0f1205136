// The README's encryption example, compiled from the README itself (readme_block.cmake): the file it saves
// keeps its property sets in no clear stream; LibreOffice and Apache POI open it with the password,
// LibreOffice showing no title or author where POI shows both; msoffcrypto-tool decrypts it to a document
// antiword reads and that holds no property set.
#include <gtest/gtest.h>

#include <string>

#include "tests/interop/interop.h"
#include "txioapi/txioapi.h"

// The README's.
HRESULT SaveEncrypted(const OLECHAR* path, const OLECHAR* password);

namespace txio {
namespace {

using namespace txio::interop;

const char kText[] = "Readable with the password only.";
const char kPassword[] = "open sesame";

// The file, as olefile lists it, has neither property-set stream.
void ExpectNoPropertySets(const std::string& file) {
    CfbListing listing = olefile_list(file);
    ASSERT_TRUE(listing.ok) << listing.error;
    for (const char* set : {"\x05SummaryInformation",
                            "\x05"
                            "DocumentSummaryInformation"})
        EXPECT_EQ(listing.find(set), nullptr) << file << ": " << set + 1;
}

TEST(ReadmeEncryption, TheExamplesFileOpensInEveryReaderWithItsPropertiesEncrypted) {
    TempDir dir("txio-readme-crypt");
    const std::string path = dir.file("example.doc");
    const std::u16string widePath(path.begin(), path.end());
    const std::string password = kPassword;
    const std::u16string widePassword(password.begin(), password.end());
    ASSERT_EQ(SaveEncrypted(widePath.c_str(), widePassword.c_str()), S_OK);
    EXPECT_NE(olefile_list(path).find("encryption"), nullptr);
    ExpectNoPropertySets(path);

    ProcessResult lo = run_process({"/usr/bin/python3", std::string(TXIO_INTEROP_DIR) + "/lo_password.py", "open", path,
                                    password},
                                   Seconds(240));
    ASSERT_TRUE(lo.succeeded()) << lo.describe("lo_password.py");
    EXPECT_NE(lo.out.find(kText), std::string::npos) << lo.out;
    EXPECT_NE(lo.out.find("properties\ttitle=\tauthor=\n"), std::string::npos) << lo.out;

    PoiDocument poi = poi_read_all({path}, password).front();
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find(kText), std::string::npos) << poi.text;
    EXPECT_EQ(poi.properties["title"], "Quarterly figures");
    EXPECT_EQ(poi.properties["author"], "Wu Lan");

    const std::string clear = dir.file("example-msoffcrypto.doc");
    ProcessResult decrypted = run_process({"/usr/bin/python3",
                                           std::string(TXIO_INTEROP_DIR) + "/msoffcrypto_decrypt.py", password, path,
                                           clear},
                                          Seconds(120));
    ASSERT_TRUE(decrypted.succeeded()) << decrypted.describe("msoffcrypto_decrypt.py");
    TextResult text = antiword_text(clear);
    ASSERT_TRUE(text.ok) << text.error;
    EXPECT_NE(text.text.find(kText), std::string::npos) << text.text;
    ExpectNoPropertySets(clear);
}

}  // namespace
}  // namespace txio
