# Install layout: the desktop program lives in its own folder with the files it
# expects beside it (Samples/ and, where present, the pointer, drag icon and
# skin); bin/ links to it. The command-line companion, the menu entry, the
# icon and the manual page go where a Linux desktop looks for them.
include(GNUInstallDirs)

set(LINTAVO_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/lintavo")
if(CMAKE_INSTALL_LIBDIR MATCHES "/")  # Debian's multiarch lib/x86_64-linux-gnu
  set(LINTAVO_PROGRAM_DIR "lib/lintavo")
endif()

install(TARGETS lintavo RUNTIME DESTINATION "${LINTAVO_PROGRAM_DIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Samples" DESTINATION "${LINTAVO_PROGRAM_DIR}")
foreach(extra HAND-M.CUR drag.ico)
  if(EXISTS "${PROJECT_SOURCE_DIR}/data/program/${extra}")
    install(FILES "${PROJECT_SOURCE_DIR}/data/program/${extra}" DESTINATION "${LINTAVO_PROGRAM_DIR}")
  endif()
endforeach()
if(EXISTS "${PROJECT_SOURCE_DIR}/data/program/x/o.cjs")
  install(FILES "${PROJECT_SOURCE_DIR}/data/program/x/o.cjs" DESTINATION "${LINTAVO_PROGRAM_DIR}/x")
endif()

# bin/lintavo -> ../lib/lintavo/lintavo, relative so that the tree can move.
file(RELATIVE_PATH program_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${LINTAVO_PROGRAM_DIR}/lintavo")
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${program_from_bin}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lintavo\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lintavo -> ${program_from_bin}\")
")

install(TARGETS lintavo-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/lintavo.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/data/lintavo.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
# Manual pages are installed compressed, as Debian keeps them.
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/lintavo-cli.1.gz"
  COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/data/lintavo-cli.1" > "${PROJECT_BINARY_DIR}/lintavo-cli.1.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/lintavo-cli.1")
add_custom_target(lintavo_manual ALL DEPENDS "${PROJECT_BINARY_DIR}/lintavo-cli.1.gz")
install(FILES "${PROJECT_BINARY_DIR}/lintavo-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The licence, where Debian keeps every package's: share/doc/lintavo/copyright
# in the machine-readable form, made from LICENSE so that there is one text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" license_lines)
set(license_terms "")
set(in_terms FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_terms TRUE)
  endif()
  if(in_terms)
    if(line STREQUAL "")
      string(APPEND license_terms " .\n")
    else()
      string(APPEND license_terms " ${line}\n")
    endif()
  endif()
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: lintavo\n"
  "Upstream-Contact: Lintavo developers <support@lintavo.example>\n"
  "\n"
  "Files: *\n"
  "Copyright: 2026 The Lintavo developers\n"
  "License: Expat\n"
  "${license_terms}"
  "\n"
  "Files: src/engine/StopWordLists.h\n"
  "Copyright: 2001 Dr Martin Porter\n"
  " 2002 Richard Boulton\n"
  "Comment: the German, French, Spanish and Russian stop words (Snowball)\n"
  "License: BSD-3-clause\n"
  " Redistribution and use in source and binary forms, with or without\n"
  " modification, are permitted provided that the following conditions are met:\n"
  " 1. Redistributions of source code must retain the above copyright notice, this\n"
  " list of conditions and the following disclaimer.\n"
  " 2. Redistributions in binary form must reproduce the above copyright notice,\n"
  " this list of conditions and the following disclaimer in the documentation\n"
  " and/or other materials provided with the distribution.\n"
  " 3. Neither the name of the copyright holder nor the names of its contributors\n"
  " may be used to endorse or promote products derived from this software without\n"
  " specific prior written permission.\n"
  " .\n"
  " THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\"\n"
  " AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE\n"
  " IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE\n"
  " DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE\n"
  " FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL\n"
  " DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR\n"
  " SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER\n"
  " CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY,\n"
  " OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE\n"
  " OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n"
  "\n"
  "Files: src/engine/StopWordLists.h\n"
  "Copyright: Gene Diaz\n"
  "Comment: the Greek, Japanese and Chinese stop words (stopwords-iso)\n"
  "License: Expat\n"
  "${license_terms}")
install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/lintavo")

# A Debian package of the same tree: cpack -G DEB in the build folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "lintavo")
set(CPACK_PACKAGE_VENDOR "Tarnwick")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CONTACT "Lintavo developers <support@lintavo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Batch text condenser, desktop program and command line")
set(CPACK_PACKAGE_DESCRIPTION "Lintavo keeps the most telling whole sentences of each text file, up to a chosen share of its words, and writes a result file per source. It comes as a desktop program and as lintavo-cli for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Documents: PDF text comes from pdftotext, run as a separate program.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "poppler-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
