// quor_artwork <output folder> <font folder> [--preview <folder>]
// Draws the editor's seven pictures and writes them as PNG files. The font folder holds
// Montserrat_300Light.ttf, Montserrat_500Medium.ttf, Montserrat_700Bold.ttf and Jost_900Black.ttf
// (searched recursively, so the npm packages' folder can be passed as it is). With --preview it
// also writes each background with stand-ins for the editor's own controls drawn over it.
#include "Artwork.h"

#include <iostream>

namespace
{
// Searches the folder tree for the file name and sorts the matches, so with several copies the
// first path in sort order is used on every run. Returns null when none is found or the file
// cannot be read.
juce::Typeface::Ptr loadTypeface (const juce::File& folder, const juce::String& fileName)
{
    auto found = folder.findChildFiles (juce::File::findFiles, true, fileName);
    if (found.isEmpty())
        return nullptr;

    found.sort();
    juce::MemoryBlock data;
    if (! found.getFirst().loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Encodes into memory first, so the existing file is compared, and replaced only with a complete
// image.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, out))
        return false;

    // Written only when the bytes differ, so an unchanged picture keeps its file untouched.
    if (file.existsAsFile() && file.getSize() == (juce::int64) out.getDataSize())
    {
        juce::MemoryBlock existing;
        if (file.loadFileAsData (existing) && existing == out.getMemoryBlock())
            return true;
    }
    // Success also needs the size on disk to match the encoded size.
    return file.replaceWithData (out.getData(), out.getDataSize()) && file.getSize() == (juce::int64) out.getDataSize();
}
} // namespace

int main (int argc, char* argv[])
{
    // Accepts exactly two arguments, or four with --preview third; anything else prints usage and
    // exits with code 2, while later failures exit with 1.
    if (argc != 3 && ! (argc == 5 && juce::String (argv[3]) == "--preview"))
    {
        std::cerr << "usage: quor_artwork <output folder> <font folder> [--preview <folder>]\n";
        return 2;
    }

    // Relative paths are resolved against the working directory.
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    artwork::Fonts fonts { loadTypeface (fontDir, "Montserrat_300Light.ttf"),
                           loadTypeface (fontDir, "Montserrat_500Medium.ttf"),
                           loadTypeface (fontDir, "Montserrat_700Bold.ttf"),
                           loadTypeface (fontDir, "Jost_900Black.ttf") };
    // All four typefaces are required; one missing stops the run before anything is drawn.
    if (fonts.light == nullptr || fonts.medium == nullptr || fonts.bold == nullptr || fonts.black == nullptr)
    {
        std::cerr << "quor_artwork: the Montserrat and Jost font files were not found below "
                  << fontDir.getFullPathName() << "\n";
        return 1;
    }

    // createDirectory also succeeds when the folder already exists, so reruns into the same folder
    // work.
    if (! outDir.createDirectory())
    {
        std::cerr << "quor_artwork: cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    // The backgrounds go first because the preview step takes entries 0 to 3 as backgrounds.
    std::vector<std::pair<juce::String, juce::Image>> pictures;
    pictures.emplace_back (artwork::baseTheme().fileName, artwork::drawBackground (artwork::baseTheme(), fonts));
    for (const auto& theme : artwork::modeThemes())
        pictures.emplace_back (theme.fileName, artwork::drawBackground (theme, fonts));
    pictures.emplace_back ("Quor_KNOB_BLUE.png", artwork::drawBigKnob());
    pictures.emplace_back ("Quor_KNOB_WHITR.png", artwork::drawSmallKnob());
    pictures.emplace_back ("Quor_SLIDER.png", artwork::drawSliderThumb());

    if (argc == 5)
    {
        const juce::File previewDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
        previewDir.createDirectory();
        // Previews are written before the main pictures, so a preview failure writes none of them.
        for (int i = 0; i < 4; ++i)
        {
            const auto file = previewDir.getChildFile ("Preview_" + pictures[(size_t) i].first);
            if (! writePng (artwork::drawPreview (pictures[(size_t) i].second, fonts), file))
            {
                std::cerr << "quor_artwork: cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
        }
    }

    for (const auto& [name, image] : pictures)
    {
        const auto file = outDir.getChildFile (name);
        // The first failure ends the run; pictures written before it stay on disk.
        if (! writePng (image, file))
        {
            std::cerr << "quor_artwork: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        // The size printed is read back from the written file.
        std::cout << name << " " << image.getWidth() << "x" << image.getHeight() << " " << file.getSize() << " bytes\n";
    }
    return 0;
}
