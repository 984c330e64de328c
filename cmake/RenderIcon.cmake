# The program's icon is drawn once, in data/kalkulator-objetosci.svg; every PNG of it (the menu's
# sizes, the window icon, the about window's logo) is rendered from that drawing at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert is missing (Debian package librsvg2-bin); scripts/install-deps.sh installs it.")
endif()
set(KALK_ICON_SVG "${PROJECT_SOURCE_DIR}/data/kalkulator-objetosci.svg")

# Renders the icon SIZE pixels square into the current binary folder; OUT names the PNG file.
function(kalk_render_icon size out)
    set(png "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/kalkulator-objetosci.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}"
        COMMAND "${RSVG_CONVERT}" --width=${size} --height=${size} --keep-aspect-ratio
                --output "${png}" "${KALK_ICON_SVG}"
        DEPENDS "${KALK_ICON_SVG}"
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
    set(${out} "${png}" PARENT_SCOPE)
endfunction()
