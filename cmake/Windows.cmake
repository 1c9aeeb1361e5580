# The 64-bit Windows build, cross-compiled with MinGW-w64 (see mingw-w64-x86_64.cmake).

# zlib from the MinGW sysroot, the static archive (find_library would take the DLL's import library).
set(ZLIB_INCLUDE_DIR ${QUOR_MINGW_ROOT}/include)
set(ZLIB_LIBRARY ${QUOR_MINGW_ROOT}/lib/libz.a)

# Everything links MinGW's runtime statically, so the module and the tools need only Windows' own
# DLLs; JUCE's larger units need the big object format.
add_link_options(-static)
add_compile_options(-Wa,-mbig-obj)

# Tests run under Wine, one program at a time, in a prefix of their own inside the build folder.
set(QUOR_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix for the Windows tests")

# quor_windows_module(<target>): the VST3 module as shipped: stripped.
function(quor_windows_module target)
    target_link_options(${target} PRIVATE -s)
endfunction()
