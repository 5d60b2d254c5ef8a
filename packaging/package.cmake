# The packages a user installs: a Debian package of the POSIX build, made
# by CPack from what `cmake --install` lays out, and an archive of the
# Windows build's program. Both carry the project's version.

# The time that every tool stamps into the packages (their file times,
# the archives' headers, the Windows program's header) is the date of the
# changelog's latest entry, read from the configured changelog: the same
# source gives the same bytes, on any day. CPack, strip and zip.py read it
# from SOURCE_DATE_EPOCH.
find_program(QUORRINTH_DPKG_PARSECHANGELOG dpkg-parsechangelog)
set(QUORRINTH_SOURCE_DATE_EPOCH "")
if(QUORRINTH_DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${QUORRINTH_DPKG_PARSECHANGELOG} -l ${PROJECT_BINARY_DIR}/doc/changelog -S Timestamp
    OUTPUT_VARIABLE QUORRINTH_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(QUORRINTH_PACKAGE_ENV "")
if(NOT QUORRINTH_SOURCE_DATE_EPOCH STREQUAL "")
  set(QUORRINTH_PACKAGE_ENV ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUORRINTH_SOURCE_DATE_EPOCH})
endif()

# The Debian package: the program as Debian places games, built with
# dpkg-buildflags' hardening (see the Makefile's build), depending only on
# what the binary links as dpkg-shlibdeps finds it: the C library and the
# shared C++ runtime (libstdc++6, and libgcc-s1 under it).
find_program(QUORRINTH_DPKG dpkg)
if(QUORRINTH_DPKG)
  execute_process(COMMAND ${QUORRINTH_DPKG} --print-architecture
    OUTPUT_VARIABLE QUORRINTH_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(QUORRINTH_DEB_ARCH amd64)
endif()
set(QUORRINTH_DEB_PREFIX /usr)
set(QUORRINTH_DEB_FILE quorrinth_${PROJECT_VERSION}_${QUORRINTH_DEB_ARCH}.deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorrinth)
set(CPACK_PACKAGE_VENDOR "The Quorrinth developers")
set(CPACK_PACKAGE_CONTACT "Quorrinth maintainers <maintainers@users.noreply.c-seed-ddcbb82c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random character generator for fantasy role-playing games")
set(CPACK_PACKAGE_DESCRIPTION "\
Quorrinth makes one character for a fantasy role-playing game at a colour
terminal: the game master types the name, rolls the ability scores until a
roll pleases, and picks the race, the campaign world, the subrace and a class
that the scores allow. Skills, alignment, languages, looks, spells, gold,
armor, hit points and weapons are drawn at random, and the character sheet
goes to the printer through lp, or to a file when there is no printer.")
set(CPACK_STRIP_FILES ON)
# Stripped as dh_strip strips: without the compilers' and linker's names
# (.comment) or a plain .note; the notes the loader and debuggers read
# (.note.gnu.property, .note.gnu.build-id, .note.ABI-tag) stay.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/$<TARGET_FILE_NAME:quorrinth>\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QUORRINTH_DEB_PREFIX})
set(CPACK_DEBIAN_FILE_NAME ${QUORRINTH_DEB_FILE})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORRINTH_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# What the program runs when it is there, and goes on without: lp, which
# prints the sheet, and Pango and cairo with a monospace font, which draw a
# PDF; a CJK font for names that need one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, libpangocairo-1.0-0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS fonts-noto-cjk)

# The changelog's date, which cpack reads as it starts, whatever starts it.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT "@QUORRINTH_SOURCE_DATE_EPOCH@" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} @QUORRINTH_SOURCE_DATE_EPOCH@)
endif()
]] @ONLY)
include(CPack)

# The Windows archive: one folder, quorrinth-VERSION, as a downloaded
# archive unpacks, holding the program stripped and its texts with the
# line ends of Windows (the README, the licence, the third-party notices),
# from the Windows build's quorrinth.exe (see `make package`).
set(QUORRINTH_WINDOWS_EXE "" CACHE FILEPATH "The Windows build's quorrinth.exe, for the windows_zip target")
find_program(QUORRINTH_WINDOWS_STRIP x86_64-w64-mingw32-strip)
set(QUORRINTH_WINDOWS_ZIP quorrinth-${PROJECT_VERSION}-windows-x86_64.zip)
set(windows_stage ${PROJECT_BINARY_DIR}/windows-zip)
set(windows_folder quorrinth-${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${windows_stage}/${windows_folder}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_stage}/${windows_folder}/LICENSE.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY.txt
  ${windows_stage}/${windows_folder}/THIRD-PARTY.txt @ONLY NEWLINE_STYLE CRLF)
find_package(Python3 COMPONENTS Interpreter)
add_custom_target(windows_zip
  COMMAND ${QUORRINTH_PACKAGE_ENV}
    ${QUORRINTH_WINDOWS_STRIP} -o ${windows_stage}/${windows_folder}/quorrinth.exe ${QUORRINTH_WINDOWS_EXE}
  COMMAND ${CMAKE_COMMAND} -E chdir ${windows_stage} ${QUORRINTH_PACKAGE_ENV}
    ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/zip.py
      ${PROJECT_BINARY_DIR}/${QUORRINTH_WINDOWS_ZIP} ${windows_folder}
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/check-zip.sh ${PROJECT_BINARY_DIR}/${QUORRINTH_WINDOWS_ZIP}
    ${PROJECT_VERSION}
  COMMENT "Packing ${QUORRINTH_WINDOWS_ZIP}"
  VERBATIM)
