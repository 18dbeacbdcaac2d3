# Desktop integration and the Debian package (cpack -G DEB, or
# script/package).

include(GNUInstallDirs)

# AppStream takes a screenshot only by web address, so it names one only
# when the packager says where doc/screenshot.png is published.
set(NEVIK_SCREENSHOT_URL "" CACHE STRING
    "Web address of doc/screenshot.png for the AppStream metadata (empty: name no screenshot)")
set(screenshots_xml "")
if(NEVIK_SCREENSHOT_URL)
  if(NOT NEVIK_SCREENSHOT_URL MATCHES "^https?://[^/]+/")
    message(FATAL_ERROR "NEVIK_SCREENSHOT_URL must be an http(s) address, not \"${NEVIK_SCREENSHOT_URL}\"")
  endif()
  string(CONCAT screenshots_xml
         "<screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The default element, 15 cm by 30 cm, drawn at start</caption>\n"
         "      <image>${NEVIK_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n"
         "  </screenshots>")
endif()
configure_file(data/org.nevik.AntennaDesigner.metainfo.xml.in org.nevik.AntennaDesigner.metainfo.xml @ONLY)

install(FILES data/org.nevik.AntennaDesigner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/org.nevik.AntennaDesigner.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/org.nevik.AntennaDesigner.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's maintainer: the packager's name and address, by default the
# identity the project's history records for its maintainers; outside a git
# checkout (a source tarball) the packager's DEBFULLNAME and DEBEMAIL, as
# Debian's own tools read them. With none of these the package cannot be
# built until NEVIK_PACKAGE_MAINTAINER is given.
if(NOT DEFINED CACHE{NEVIK_PACKAGE_MAINTAINER})
  set(maintainer "")
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 "--format=%an <%ae>"
                    OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT maintainer)
    if(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
      set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    elseif("$ENV{DEBEMAIL}" MATCHES "^[^<]+ <[^>]+>$")
      set(maintainer "$ENV{DEBEMAIL}") # "Name <address>" in one
    endif()
  endif()
  if(NOT maintainer)
    message(STATUS "No package maintainer known (no git history, no DEBFULLNAME and DEBEMAIL): "
                   "set NEVIK_PACKAGE_MAINTAINER to \"Name <address>\" to build the Debian package")
  endif()
  set(NEVIK_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING "Maintainer field of the Debian package: Name <address>")
endif()

# The manual page and the changelog go in compressed, as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(man_gz ${CMAKE_BINARY_DIR}/packaging/antenna-designer.1.gz)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${man_gz}
                   COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/doc/antenna-designer.1 > ${man_gz}
                   DEPENDS ${PROJECT_SOURCE_DIR}/doc/antenna-designer.1 VERBATIM)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${changelog_gz}
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${man_gz} ${changelog_gz})
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/antenna-designer)
install(FILES packaging/copyright ${changelog_gz} DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME antenna-designer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Nevik antenna shape designer authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design the tapered outline of an antenna element")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "The Nevik antenna shape designer draws an antenna element's outline from\n"
       "its diameter and length: a quarter-cosine taper cut near the far end by a\n"
       "45-degree chamfer, mirrored about the length axis. It shows the\n"
       "length-to-diameter ratio, the antenna length in metres and its share of a\n"
       "half wavelength at the operating frequency, and lists the outline's\n"
       "coordinates at whole centimetres for saving as a text file.\n"
       "The chart's menu exports the outline as SVG and DXF at true size and\n"
       "as a 1:1 PDF or printed template tiled over A4 or Letter sheets, with\n"
       "keyboard shortcuts from every control. Its electrical analysis solves\n"
       "two elements as a dipole with the NEC-2 solver nec2c: feed impedance,\n"
       "SWR and resonance over a band, and for an electrically small element\n"
       "its capacitance, radiation resistance and loading inductance; the\n"
       "sweep saves as Touchstone and CSV, and the deck as a NEC-2 file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NEVIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time, so dpkg-shlibdeps cannot see it;
# the electrical analysis runs the NEC-2 solver as a program.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, nec2c")
# The Tahoma-compatible face the window font asks for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
