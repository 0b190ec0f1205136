// What the server tests share: the nine keys the writer class registers, and an independent reader of
// the registry file.
#ifndef TXIO_TESTS_SERVER_SERVER_TEST_UTIL_H
#define TXIO_TESTS_SERVER_SERVER_TEST_UTIL_H

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace txio::server_test {

inline const std::string kClassId = "{3306E2B3-2726-4968-8FA5-DA386BBF1F90}";

// The registered keys, in the order they are written, with their default values.
inline std::vector<std::pair<std::string, std::string>> RegisteredKeys(const std::string& modulePath) {
    return {{"CLSID\\" + kClassId + "\\InprocServer32", modulePath},
            {"CLSID\\" + kClassId + "\\ProgID", "Quorvant.CTxioFileWriter.1"},
            {"CLSID\\" + kClassId + "\\VersionIndependentProgID", "Quorvant.CTxioFileWriter"},
            {"CLSID\\" + kClassId, "CTxioFileWriter class"},
            {"Quorvant.CTxioFileWriter\\CLSID", kClassId},
            {"Quorvant.CTxioFileWriter\\CurVer", "Quorvant.CTxioFileWriter.1"},
            {"Quorvant.CTxioFileWriter", "CTxioFileWriter class"},
            {"Quorvant.CTxioFileWriter.1\\CLSID", kClassId},
            {"Quorvant.CTxioFileWriter.1", "CTxioFileWriter class"}};
}

// The keys of a registry file (HKEY_CLASSES_ROOT\ dropped) with their values; nullopt for a key without
// one. The file's escapes are not undone: the tests' texts have none.
using StoreContents = std::map<std::string, std::optional<std::string>>;
inline StoreContents ReadStore(const std::string& file) {
    StoreContents keys;
    std::ifstream in(file);
    std::string line;
    const std::string root = "HKEY_CLASSES_ROOT\\";
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, root.size(), root) != 0) return {{"<bad line>", line}};
        size_t tab = line.find('\t');
        std::string path = line.substr(root.size(), tab == std::string::npos ? std::string::npos : tab - root.size());
        keys[path] = tab == std::string::npos ? std::nullopt : std::optional<std::string>(line.substr(tab + 1));
    }
    return keys;
}

}  // namespace txio::server_test

#endif
