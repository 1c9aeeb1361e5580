# Embedded resources: the factory presets, the typefaces and the editor's pictures. The order of
# the list is the order of BinaryData::originalFilenames, which the product relies on.
set(quor_factory_presets
    "808 Texture" "Acoustic Guitar Juice" "Crunchy Mess" "Default" "Exciting Mix Bus" "Huge Drum Rooms"
    "I Like It Hot" "Kick Attack" "Loop Destroyer" "Loop Enhancer 1" "Loop Enhancer 2" "Master Touch"
    "Overheads Smoother" "Perfect Voice Leveler" "RockNRoll Vox" "Smooth" "Snare Top" "Sticky" "The One"
    "Vocal Push")

# Embedded name = published file in the pinned npm packages (package.json, installed by setup).
set(quor_typefaces
    "JostBlack.ttf=jost/900Black/Jost_900Black.ttf"
    "MontserratBold.ttf=montserrat/700Bold/Montserrat_700Bold.ttf"
    "MontserratLight.ttf=montserrat/300Light/Montserrat_300Light.ttf"
    "MontserratMedium.ttf=montserrat/500Medium/Montserrat_500Medium.ttf")

set(quor_pictures
    Quor_BG.png Quor_BG_BLUE.png Quor_BG_PURPLE.png Quor_BG_SKYBLUE.png
    Quor_KNOB_BLUE.png Quor_KNOB_WHITR.png Quor_SLIDER.png)

set(quor_resource_files)

foreach(name IN LISTS quor_factory_presets)
    list(APPEND quor_resource_files "${CMAKE_CURRENT_LIST_DIR}/presets/${name}.zav")
endforeach()

set(quor_font_packages "${PROJECT_SOURCE_DIR}/node_modules/@expo-google-fonts")
set(quor_font_dir "${CMAKE_CURRENT_BINARY_DIR}/quor_typefaces")
foreach(entry IN LISTS quor_typefaces)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 embedded_name)
    list(GET entry 1 package_file)
    if(NOT EXISTS "${quor_font_packages}/${package_file}")
        message(FATAL_ERROR
            "Typeface ${quor_font_packages}/${package_file} is missing: run scripts/setup.sh first "
            "(it installs the pinned font packages with npm ci).")
    endif()
    # Copied under the embedded name; a changed package file copies again on the next build.
    configure_file("${quor_font_packages}/${package_file}" "${quor_font_dir}/${embedded_name}" COPYONLY)
    list(APPEND quor_resource_files "${quor_font_dir}/${embedded_name}")
endforeach()

foreach(name IN LISTS quor_pictures)
    list(APPEND quor_resource_files "${CMAKE_CURRENT_LIST_DIR}/images/${name}")
endforeach()

juce_add_binary_data(quor_resources SOURCES ${quor_resource_files})
# JUCE's rule depends only on its list of names: make a changed preset or picture regenerate too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_quor_resources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${quor_resource_files})

set(QUOR_RESOURCE_LIBS quor_resources)
