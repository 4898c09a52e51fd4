// The registry of this system: the export forms it reads and writes, the key files below the
// configuration folder, and vela-tool registry, which edits them and imports exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/registry_export.h"
#include "platform/registry_store.h"
#include "tools/registry_tool.h"

namespace vela::platform {
namespace {

namespace fs = std::filesystem;

// Text that code page 932 cannot hold becomes "?", so a bad literal shows as a failed comparison
// instead of an exception.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8).value_or("?"); }

// UTF-8 as the second export form stores it: UTF-16LE after a byte-order mark.
std::string utf16Export(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    std::u32string codes;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes the character has. The input is taken to be
        // well-formed UTF-8, as the literals of these tests are; nothing here checks the bytes
        // that follow.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For E3 83 A0 that leaves 3, and the next two bytes add six bits each, giving
        // 0x30E0.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(code);
        i += length;
    }
    // Appends one 16-bit unit, low byte first, to match the byte-order mark.
    auto unit = [&](char32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    };
    for (char32_t code : codes) {
        // A code above 16 bits is split into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // whose upper bits give 0xD83D and lower ten bits 0xDE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

// The four bytes of a dword value as the registry keeps them, lowest first: 10 gives 0A 00 00 00.
// The list of characters keeps the zero bytes, which a C string would end at.
std::string dword(uint32_t value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 24)};
}

struct ExportCase {
    std::string name;
    std::string bytes;
    std::vector<RegistryValue> expected;  // of the one key
    std::string keyName;                  // tolvarKeyName of the key
};

TEST(RegistryExport, BothFormsGiveTheSameValuesInCodePage932) {
    // One value for each form a line can take: plain text, text with escaped backslashes and
    // quotes, a dword, bytes continued on a second line, the default value "@", and a deletion.
    // The comment line and the deletion must yield no value.
    const std::string body =
        "\r\n[HKEY_CURRENT_USER\\Software\\Tolvar\\Lumerant]\r\n"
        "\"InstMode\"=\"1\"\r\n"
        "\"InstPath\"=\"C:\\\\Program Files\\\\ソフト \\\"体験版\\\"\"\r\n"
        "; a comment\r\n"
        "\"MV_Mode\"=dword:0000000a\r\n"
        "\"Data\"=hex:01,ff,\\\r\n  00\r\n"
        "@=\"default\"\r\n"
        "\"Gone\"=-\r\n";
    // In the order of the lines above, since the values are compared by position. The default
    // value has an empty name, and the bytes need their length given because the last one is zero.
    const std::vector<RegistryValue> values = {
        {"InstMode", kRegString, "1"},
        {"InstPath", kRegString, cp932("C:\\Program Files\\ソフト \"体験版\"")},
        {"MV_Mode", kRegDword, dword(10)},
        {"Data", kRegBinary, std::string("\x01\xff\x00", 3)},
        {"", kRegString, "default"},
    };
    // The same text is spelt in code page 932 bytes in the first form and in UTF-16 units in the
    // other. Both must come out as code page 932, without the zero that ends them in the export.
    std::vector<RegistryValue> withExpand = values;
    withExpand.push_back({"Path", kRegExpandString, cp932("%ゲーム%")});
    const ExportCase cases[] = {
        // The first form is code page 932: "ソ" ends in the byte of a backslash, which is no escape.
        {"regedit4", cp932("REGEDIT4\r\n" + body) + "\"Path\"=hex(2):25,83,51,81,5B,83,80,25,00\r\n", withExpand,
         "Lumerant"},
        {"version5_utf16",
         utf16Export("Windows Registry Editor Version 5.00\r\n" + body +
                     "\"Path\"=hex(2):25,00,b2,30,fc,30,e0,30,25,00,00,00\r\n"),
         withExpand, "Lumerant"},
        {"version5_wow_key",
         utf16Export("Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\tolvar\\Other]\r\n\"InstMode\"=\"2\"\r\n"),
         {{"InstMode", kRegString, "2"}}, "Other"},
    };
    for (const ExportCase& test : cases) {
        std::vector<RegistryKeyValues> keys;
        std::string error;
        ASSERT_TRUE(parseRegistryExport(test.bytes, keys, error)) << test.name << ": " << error;
        // The counts of keys and values are asserted, not just expected, because the lines after
        // them index into both lists.
        ASSERT_EQ(keys.size(), 1u) << test.name;
        EXPECT_EQ(tolvarKeyName(keys[0].path), test.keyName) << test.name;
        ASSERT_EQ(keys[0].values.size(), test.expected.size()) << test.name;
        for (size_t i = 0; i < test.expected.size(); ++i) {
            EXPECT_EQ(keys[0].values[i].name, test.expected[i].name) << test.name << " value " << i;
            EXPECT_EQ(keys[0].values[i].type, test.expected[i].type) << test.name << " value " << i;
            EXPECT_EQ(keys[0].values[i].data, test.expected[i].data) << test.name << " value " << i;
        }
        // What this program writes reads back the same.
        std::vector<RegistryKeyValues> again;
        // The round trip starts from what was parsed, so a UTF-16 export is also written out and
        // read back by way of the code page 932 values.
        ASSERT_TRUE(parseRegistryExport(formatRegistryExport(keys[0].path, keys[0].values), again, error)) << error;
        ASSERT_EQ(again.size(), 1u);
        for (size_t i = 0; i < test.expected.size(); ++i) EXPECT_EQ(again[0].values[i].data, test.expected[i].data);
    }
}

TEST(RegistryExport, DamagedExportsAreRefusedWithTheirLine) {
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"", "not a registry export"},
        {"hello\n", "not a registry export"},
        {"REGEDIT4\n\"a\"=\"b\"\n", "line 2: a value comes before any key"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", "line 2: a key's line ends with ']'"},
        {"REGEDIT4\n[k]\n\"a\"=dword:12\n", "line 3: a dword value has eight hexadecimal digits"},
        {"REGEDIT4\n[k]\n\"a\"=hex:1,zz\n", "line 3: a list of bytes"},
        {"REGEDIT4\n[k]\n\"a\"=\"open\n", "line 3: the text value is not closed"},
        {"REGEDIT4\n[k]\nname=1\n", "line 3: a value's name must be quoted"},
        {"\xFF\xFE" "W\0i", "the UTF-16 text of the export is damaged"},
        {utf16Export("Windows Registry Editor Version 5.00\r\n[k]\r\n\"a\"=\"\xF0\x9F\x98\x80\"\r\n"),
         "line 3: the text has a character code page 932 cannot hold"},
    };
    for (const auto& test : cases) {
        std::vector<RegistryKeyValues> keys;
        std::string error;
        EXPECT_FALSE(parseRegistryExport(test.bytes, keys, error)) << test.error;
        // The expected text need only occur in the message, so the table may give just the start
        // of a longer one.
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
}

TEST(RegistryExport, OnlyKeysBelowTolvarNameAGame) {
    EXPECT_EQ(tolvarKeyName("HKEY_CURRENT_USER\\Software\\Tolvar\\Lumerant"), "Lumerant");
    // The names above the game's key match in any case and below any root. The second byte of "ソ"
    // in code page 932 is that of a backslash, so cutting the path at bare bytes would split this
    // name in two.
    EXPECT_EQ(tolvarKeyName("HKEY_USERS\\S-1-5-21\\software\\TOLVAR\\" + cp932("ソフト")), cp932("ソフト"));
    // The game's key must lie directly below Tolvar: Tolvar itself and a key one level deeper both
    // give an empty name.
    EXPECT_EQ(tolvarKeyName("HKEY_CURRENT_USER\\Software\\Tolvar"), "");
    EXPECT_EQ(tolvarKeyName("HKEY_CURRENT_USER\\Software\\Tolvar\\Lumerant\\Sub"), "");
    EXPECT_EQ(tolvarKeyName("HKEY_CURRENT_USER\\Software\\Other\\Lumerant"), "");
}

class RegistryFolder : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so each gets a folder of its own. Only the path
    // is made here; the folder first appears when a key is written.
    fs::path folder = fs::temp_directory_path() / ("vela-registry-" + std::to_string(std::random_device{}()));
    ~RegistryFolder() override { fs::remove_all(folder); }

    // Runs the tool on the test's folder and gives its status. What it printed comes with the
    // normal output first and the errors after it, whatever order they were written in.
    int tool(std::vector<std::string_view> arguments, std::string* output = nullptr) {
        std::ostringstream out, err;
        int status = tools::runRegistryToolIn(folder.string(), arguments, out, err);
        if (output) *output = out.str() + err.str();
        return status;
    }
};

TEST_F(RegistryFolder, KeysAreReadWithNamesOfAnyCaseAndLongDataLeftOut) {
    // Nothing has been written yet, so this also covers a configuration folder that does not
    // exist.
    EXPECT_EQ(readRegistryKey(folder.string(), "Lumerant").status, RegistryKeyStatus::Missing);
    std::vector<RegistryValue> values = {{"InstMode", kRegString, "1"}};
    // The name differs only in case, so this must replace the first value and not add a second;
    // the lookup below then finds "2".
    setRegistryValue(values, {"INSTMODE", kRegString, "2"});
    setRegistryValue(values, {"Long", kRegString, std::string(kRegistryDataLimit, 'x')});  // 261 with its zero
    // One character shorter than the value above, so with its ending zero it takes exactly the
    // limit of 260 bytes and is still read.
    setRegistryValue(values, {"Fits", kRegString, std::string(kRegistryDataLimit - 1, 'y')});
    // Writing accepts the value that is too long; it is the reading below that leaves it out.
    ASSERT_EQ(writeRegistryKey(folder.string(), "Lumerant", values), WriteOutcome::Ok);
    RegistryKey key = readRegistryKey(folder.string(), "Lumerant");
    ASSERT_EQ(key.status, RegistryKeyStatus::Read);
    ASSERT_NE(findRegistryValue(key.values, "instmode"), nullptr);
    EXPECT_EQ(findRegistryValue(key.values, "instmode")->data, "2");
    EXPECT_EQ(findRegistryValue(key.values, "Long"), nullptr);
    EXPECT_NE(findRegistryValue(key.values, "Fits"), nullptr);

    // The unnamed stream replaces the file's contents and closes at the end of this statement, so
    // the next read sees the new bytes.
    std::ofstream(registryFilePath(folder.string(), "Lumerant"), std::ios::binary) << "garbage\x01\x02";
    key = readRegistryKey(folder.string(), "Lumerant");
    EXPECT_EQ(key.status, RegistryKeyStatus::Damaged);
    EXPECT_NE(key.problem.find("not a registry export"), std::string::npos) << key.problem;
}

TEST_F(RegistryFolder, TheToolSetsGetsListsAndImports) {
    std::string output;
    // This has to come first: it creates the folder into which the export is written below.
    EXPECT_EQ(tool({"set", "Lumerant", "InstPath", "/games/ルメラント"}), 0);
    EXPECT_EQ(tool({"get", "Lumerant", "instpath"}, &output), 0);
    EXPECT_EQ(output, "/games/ルメラント\n");

    fs::path exported = folder / "from-windows.reg";
    std::ofstream(exported, std::ios::binary)
        << utf16Export("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tolvar\\Lumerant]\r\n"
                       "\"InstMode\"=\"1\"\r\n\"MV_Mode\"=dword:00000002\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Tolvar\\Second]\r\n\"InstMode\"=\"3\"\r\n");
    // With a key named, only that key is taken from the export, and its values join those already
    // there.
    EXPECT_EQ(tool({"import", exported.string(), "Lumerant"}, &output), 0) << output;
    EXPECT_EQ(tool({"list", "Lumerant"}, &output), 0);
    // InstPath was set before the import and is kept, in first place; the imported values follow
    // in the order of the export. A dword is listed in the form an export uses.
    EXPECT_EQ(output, "InstPath\t/games/ルメラント\nInstMode\t1\nMV_Mode\tdword:00000002\n");
    EXPECT_EQ(readRegistryKey(folder.string(), "Second").status, RegistryKeyStatus::Missing) << "only the key named";
    // Without a name, each of the export's two keys is imported, so "Second" now exists.
    EXPECT_EQ(tool({"import", exported.string()}), 0);
    EXPECT_EQ(readRegistryKey(folder.string(), "Second").status, RegistryKeyStatus::Read);

    // Status 1 is for a request that was understood but failed: a value that is not there, a bad
    // key name, data over the limit, a missing file. Status 2 is for a command that lacks
    // arguments.
    EXPECT_EQ(tool({"get", "Lumerant", "Nothing"}, &output), 1);
    EXPECT_EQ(tool({"list", "../escape"}, &output), 1);
    EXPECT_NE(output.find("is not a key name"), std::string::npos);
    // The limit counts the ending zero, so a text of exactly that many characters is one byte
    // over. The tool refuses to store it, as reading would leave it out.
    EXPECT_EQ(tool({"set", "Lumerant", "Big", std::string(kRegistryDataLimit, 'z')}, &output), 1);
    EXPECT_EQ(tool({"import", (folder / "missing.reg").string()}, &output), 1);
    EXPECT_EQ(tool({"set", "Lumerant"}), 2);
    EXPECT_FALSE(fs::exists(folder / "escape"));
}

}  // namespace
}  // namespace vela::platform
