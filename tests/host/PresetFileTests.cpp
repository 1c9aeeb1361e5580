// Preset files and ids as quor-host reads them, and presets applied to Quor through the command line.
#include "HostTestSupport.h"
#include "PresetFile.h"
#include "parameters/ParameterTable.h"

#include <cstdlib>
#include <optional>

namespace ids = quor::ParamIds;

using namespace quor::host;
using namespace quor::host::test;

namespace
{
// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    // Saves the variable's current value before changing it. A null value unsets the variable,
    // which the config-folder cases use to model a variable that is not set at all.
    ScopedEnv (const char* nameIn, const char* value)
        : name (nameIn)
    {
        // The old text is copied into `previous` at once, since the pointer getenv returns may not
        // stay valid after setenv or unsetenv.
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnv()
    {
        // Restores the saved value, or unsets the variable when it had none. A variable that was
        // set but empty comes back empty rather than removed.
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name;
    std::optional<std::string> previous;
};

// Builds a preset document with one PARAM element per pair under the chosen root element. Ids and
// values are inserted without escaping, so they must not contain quotes or angle brackets.
juce::String presetText (std::initializer_list<std::pair<const char*, const char*>> params,
                         const char* root = "PARAMETERS_QUOR")
{
    juce::String text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" + juce::String (root) + " filterOffSentinelsVersion=\"1\">\n";
    for (const auto& [id, value] : params)
        text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
    return text + "</" + root + ">\n";
}

juce::File presetRoot()
{
    juce::File root;
    juce::String error;
    // EXPECT rather than ASSERT, because this helper returns a value; on failure the test carries
    // on with a default File and fails at a later check.
    EXPECT_TRUE (getPresetRoot (root, error)) << error;
    return root;
}
} // namespace

TEST (PresetFile, ReadsValuesAsTheModuleDoesAndSkipsWhatItCannotUse)
{
    const auto file = scratchFolder().getChildFile ("values.zav");
    // One document covers several cases: a value nested inside another element, a padded id and
    // value, an empty id, a missing value, non-numeric text, a number with a unit, and three
    // non-finite values.
    file.replaceWithText ("<Anything><group><PARAM id=\"mix\" value=\"0.5\"/></group>"
                          "<PARAM id=\" threshold \" value=\" -23.08 \"/>"
                          "<PARAM id=\"\" value=\"1\"/><PARAM id=\"drive\"/>"
                          "<PARAM id=\"depth\" value=\"abc\"/><PARAM id=\"outputGain\" value=\"12dB\"/>"
                          "<PARAM id=\"tilt\" value=\"nan\"/><PARAM id=\"clarity\" value=\"inf\"/>"
                          "<PARAM id=\"detail\" value=\"1e39\"/></Anything>");

    PresetContents preset;
    juce::String error;
    ASSERT_TRUE (readPresetFile (file, preset, error)) << error;

    // Values come back in document order, so the nested mix comes first. "abc" reads as 0 and
    // "12dB" as 12.
    const std::pair<const char*, float> expected[] = {
        // Found at any depth, the id and the number trimmed.
        { ids::mix, 0.5f },
        { ids::threshold, -23.08f },

        // Text read as a number as far as it goes.
        { ids::depth, 0.0f },
        { ids::outputGain, 12.0f },
    };
    ASSERT_EQ (preset.values.size(), std::size (expected));
    for (size_t i = 0; i < preset.values.size(); ++i)
    {
        EXPECT_EQ (preset.values[i].id, expected[i].first);
        EXPECT_FLOAT_EQ (preset.values[i].value, expected[i].second);
    }
    // An empty id, a missing value and three values that are not finite as 32-bit floats.
    EXPECT_EQ (preset.skipped.size(), 5) << preset.skipped.joinIntoString ("; ");
}

TEST (PresetFile, RefusesHostileAndBrokenFiles)
{
    const char* const unreadable = "not a readable XML document";
    const auto folder = scratchFolder();
    // Writes the text into the scratch folder and returns the file, so each case can be declared
    // inline.
    auto write = [&] (const char* name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    };
    const auto notUtf8 = folder.getChildFile ("latin1.zav");
    const unsigned char latin1[] = { '<', 'a', ' ', 'b', '=', '"', 0xe9, '"', '/', '>' };
    // Written as raw bytes so the file holds exactly these values, with no conversion to UTF-8 on
    // the way.
    notUtf8.replaceWithData (latin1, sizeof (latin1));

    // The deep case nests 40 levels, past the 32 the nesting test allows. The large case pads a
    // valid preset with 1 << 20 spaces, which pushes it over the 1048576-byte limit. The folder
    // and the device are refused as not regular files.
    const struct
    {
        const char* name;
        juce::File file;
        const char* reason;
    } cases[] = {
        { "doctype",
          write ("doctype.zav",
                 "<!DOCTYPE r [<!ENTITY e SYSTEM \"/dev/zero\">]><r><PARAM id=\"mix\" value=\"&e;\"/></r>"),
          unreadable },
        { "entity alone", write ("entity.zav", "<!ENTITY e \"1\"><r/>"), unreadable },
        { "deep",
          write ("deep.zav", juce::String::repeatedString ("<a>", 40) + "<PARAM id=\"mix\" value=\"1\"/>"
                                 + juce::String::repeatedString ("</a>", 40)),
          unreadable },
        { "large",
          write ("large.zav", presetText ({ { ids::mix, "1" } }) + juce::String::repeatedString (" ", 1 << 20)),
          "larger than 1048576 bytes" },
        { "no PARAM", write ("none.zav", "<PARAMETERS_QUOR filterOffSentinelsVersion=\"1\"/>"), "has no PARAM values" },
        { "not XML", write ("text.zav", "threshold=-20"), unreadable },
        { "unterminated", write ("open.zav", "<r><!-- never closed"), unreadable },
        { "not UTF-8", notUtf8, "not UTF-8" },
        { "folder", folder, "not a regular file" },
        { "device", juce::File ("/dev/zero"), "not a regular file" },
        { "missing", folder.getChildFile ("missing.zav"), "does not exist" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetContents preset;
        juce::String error;
        // Every refused read returns false, and its error must contain the case's reason text.
        EXPECT_FALSE (readPresetFile (c.file, preset, error));
        EXPECT_TRUE (error.contains (c.reason)) << error;
    }
}

// The tool reads XML with the module's own reader, so both refuse the same documents.
TEST (PresetFile, CountsOnlyRealElementsTowardsTheNestingBound)
{
    // Builds `depth` nested, empty elements.
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };
    // Only real element nesting counts: 32 levels pass and 33 fail. Siblings add no depth, and
    // neither does markup inside comments, CDATA or quoted attribute values.
    const struct
    {
        const char* name;
        juce::String text;
        bool accepted;
    } cases[] = {
        { "32 levels", nested (32), true },
        { "33 levels", nested (33), false },
        { "many siblings", "<r>" + juce::String::repeatedString ("<PARAM id=\"a\" value=\"1\"/>", 500) + "</r>", true },
        { "markup in a comment", "<r><!-- <!DOCTYPE x> " + nested (40) + " --></r>", true },
        { "markup in CDATA", "<r><![CDATA[<!ENTITY " + nested (40) + "]]></r>", true },
        { "quoted angle brackets", "<r a=\"<b>\" b='>'><c/></r>", true },
        { "processing instruction", "<?xml version=\"1.0\"?><r/>", true },
        { "declaration in the body", "<r><!ELEMENT r ANY></r>", false },
        // JUCE's parser loops for ever on this one.
        { "processing instruction in the body", "<r><?pi x?>text</r>", false },
        { "unknown entity", "<r a=\"&e;\"/>", false },
        { "unclosed root", "<r><a/>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        const auto element = parseCheckedXml (c.text, error);
        EXPECT_EQ (element != nullptr, c.accepted) << error;
        // A refusal carries exactly the one shared reason, compared whole rather than as a
        // substring.
        if (element == nullptr)
            EXPECT_EQ (error, unreadableXmlReason);
    }
}

TEST (PresetFile, ResolvesIdsInsideThePresetRootOnly)
{
    const auto folder = scratchFolder();
    // Points the config folder into the scratch folder, so the preset root and its files are made
    // there.
    const ScopedEnv xdg ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8());
    const auto root = presetRoot();
    EXPECT_EQ (root, folder.getChildFile ("config/Zavrin/Quor/Presets"));

    // create() also makes missing parent folders, building Factory, User and User/sub below the
    // root.
    root.getChildFile ("Factory/Vocal Push.zav").create();
    root.getChildFile ("User/~tilde.zav").create();
    root.getChildFile ("User/sub/Deep.zav").create();
    // A file outside the root, which no preset id may reach.
    const auto outside = folder.getChildFile ("secret.zav");
    outside.create();

    // An id is a path relative to the root without the .zav extension. Parent steps, absolute
    // paths, backslashes, doubled separators, a leading "./" and the empty text are refused as
    // malformed. "~/x" has an acceptable shape but names no file.
    const struct
    {
        const char* text;
        const char* found; // relative to the root; null when refused
        const char* reason;
    } cases[] = {
        { "Factory/Vocal Push", "Factory/Vocal Push.zav", nullptr },
        { "User/~tilde", "User/~tilde.zav", nullptr },
        { "User/sub/Deep", "User/sub/Deep.zav", nullptr },
        { "User/Missing", nullptr, "no preset 'User/Missing'" },
        { "../../secret", nullptr, "neither a .zav file nor a preset id" },
        { "Factory/../../../secret", nullptr, "neither" },
        { "/etc/passwd", nullptr, "neither" },
        { "User\\..\\..\\secret", nullptr, "neither" },
        { "Factory//Vocal Push", nullptr, "neither" },
        { "./Factory/Vocal Push", nullptr, "neither" },
        { "", nullptr, "neither" },
        { "~/x", nullptr, "no preset" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::File file;
        juce::String error;
        const bool ok = resolvePreset (c.text, file, error);
        EXPECT_EQ (ok, c.found != nullptr) << error;
        if (c.found != nullptr)
            EXPECT_EQ (file, root.getChildFile (c.found));
        else
            EXPECT_TRUE (error.contains (c.reason)) << error;
    }

    // A name ending in .zav is a file path.
    juce::File file;
    juce::String error;
    // With the extension, the text is taken as a file path, so the file outside the root resolves;
    // only its existence is then checked.
    EXPECT_TRUE (resolvePreset (outside.getFullPathName(), file, error)) << error;
    EXPECT_EQ (file, outside);
    EXPECT_FALSE (resolvePreset (folder.getChildFile ("nope.zav").getFullPathName(), file, error));
    EXPECT_TRUE (error.contains ("does not exist")) << error;
}

TEST (PresetFile, FindsTheConfigFolderAsTheModuleDoes)
{
    const auto home = scratchFolder();
    // The root comes from XDG_CONFIG_HOME when that is absolute, otherwise from HOME/.config when
    // HOME is absolute. With neither, there is no root, and getPresetRoot fails.
    const struct
    {
        const char* name;
        const char* xdg;
        const char* home;
        juce::String base; // empty when there is none
    } cases[] = {
        { "XDG absolute", "/x/config", home.getFullPathName().toRawUTF8(), "/x/config" },
        { "XDG relative", "relative/config", home.getFullPathName().toRawUTF8(), home.getFullPathName() + "/.config" },
        { "XDG empty", "", home.getFullPathName().toRawUTF8(), home.getFullPathName() + "/.config" },
        { "no XDG", nullptr, home.getFullPathName().toRawUTF8(), home.getFullPathName() + "/.config" },
        { "HOME relative", nullptr, "relative", {} },
        { "HOME empty", nullptr, "", {} },
        { "nothing", nullptr, nullptr, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both variables are set for this pass only, and the guards restore them in reverse order
        // when the pass ends.
        const ScopedEnv xdg ("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv homeVar ("HOME", c.home);
        juce::File root;
        juce::String error;
        const bool ok = getPresetRoot (root, error);
        EXPECT_EQ (ok, c.base.isNotEmpty()) << error;
        if (ok)
            EXPECT_EQ (root.getFullPathName(), c.base + "/Zavrin/Quor/Presets");
        else
            EXPECT_TRUE (error.contains ("no configuration folder")) << error;
    }
}

TEST (Presets, ApplyByIdAndByPathWithPlainValues)
{
    // Vocal Push's values: scHpf is an index (70 is 79 Hz), not hertz.
    const auto text = presetText ({
        // Gain in and the second type.
        { ids::inputGain, "14.00" },
        { ids::mode, "1.0" },

        // The release, and the sidechain filter as an index.
        { ids::releaseMs, "162.75" },
        { ids::scHpf, "70.0" },

        // The threshold, and the output low-pass off.
        { ids::threshold, "-23.08" },
        { ids::outputLpf, "20001.0" },
    });
    // The file goes into the preset root under User, so the tool can find it by the id "User/Push
    // Test".
    const auto userFile = presetRoot().getChildFile ("User/Push Test.zav");
    ASSERT_TRUE (userFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (userFile.replaceWithText (text));

    // With --preset, list applies the preset before listing and reports on stdout which file was
    // applied and how many values it set.
    const auto byId = runTool ({ "list", quorBundle().getFullPathName(), "--preset", "User/Push Test" });
    ASSERT_EQ (byId.exitCode, 0) << byId.err;
    EXPECT_NE (
        byId.out.find ("applied preset User/Push Test (" + userFile.getFullPathName().toStdString() + "): 6 values"),
        std::string::npos)
        << byId.out;
    // Numbers as written; the type, the sidechain index and the filter's off value as their texts.
    const std::pair<const char*, const char*> expected[] = { { ids::inputGain, "14.00" },  { ids::releaseMs, "162.75" },
                                                             { ids::threshold, "-23.08" }, { ids::mode, "2A" },
                                                             { ids::scHpf, "79 Hz" },      { ids::outputLpf, "OFF" } };
    for (const auto& [id, shown] : expected)
        EXPECT_EQ (listedText (byId.out, id), shown) << id;

    // Any root, an id the module lacks, and --set after the preset wins.
    const auto pathFile = scratchFolder().getChildFile ("other root.zav");
    // The root element "Whatever" is accepted, and the unknown id "foo" only draws a warning on
    // stderr, so the exit code stays 0.
    pathFile.replaceWithText (
        presetText ({ { ids::threshold, "-10" }, { "foo", "1" }, { ids::kneeHard, "1.0" } }, "Whatever"));
    // Options apply in order, so --set after --preset replaces the preset's -10 threshold with
    // -12.
    const auto byPath = runTool (
        { "list", quorBundle().getFullPathName(), "--preset", pathFile.getFullPathName(), "--set", "threshold=-12" });
    ASSERT_EQ (byPath.exitCode, 0) << byPath.err;
    EXPECT_NE (byPath.err.find ("quor-host: warning: preset: skipped 'foo', which the module does not have"),
               std::string::npos)
        << byPath.err;
    EXPECT_EQ (listedText (byPath.out, ids::kneeHard), "On");
    EXPECT_EQ (listedText (byPath.out, ids::threshold), "-12.00");
}

TEST (Presets, FactoryPresetsRenderById)
{
    // The module writes its factory presets when it loads.
    const auto out = scratchFolder().getChildFile ("vocal.wav");
    // The tool runs before the existence check because the module writes its factory presets only
    // when it loads. Checking first would skip builds that do install them.
    const auto result = runTool ({ "render", quorBundle().getFullPathName(), "--preset", "Factory/Vocal Push",
                                   "--seconds", "0.5", "--out", out.getFullPathName() });
    if (! presetRoot().getChildFile ("Factory/Vocal Push.zav").existsAsFile())
        GTEST_SKIP() << "this build of the module installs no factory presets yet";

    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_NE (result.out.find ("applied preset Factory/Vocal Push"), std::string::npos) << result.out;
    // 22 values is the module's full parameter count, matching the 22 defaults listed in the
    // hosted tests.
    EXPECT_NE (result.out.find ("22 values"), std::string::npos) << result.out;
    EXPECT_TRUE (out.existsAsFile());
}
