# What `make install` puts in place and what `make package` packs. Each
# Windows build packs stalvik.exe, a README.txt, the license and the
# changelog into a zip; the native build installs the binary, the manual
# page, the README, the license and the changelog, and packs them into a
# .deb (with Debian's copyright and changelog files in place of the last
# two) and a .tar.gz. Every document takes its version from project() so
# that the number is written in one place only.
include(GNUInstallDirs)

# The manual page, with the version in its title line.
configure_file(doc/stalvik.1.in doc/stalvik.1 @ONLY)
set(STALVIK_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/doc/stalvik.1)

set(CPACK_PACKAGE_CONTACT "stalvik developers <stalvik@example.invalid>")
set(CPACK_PACKAGE_VENDOR "stalvik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extremes of a weather station's monthly log files")
# In lines under 80 columns, as dpkg shows the description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "stalvik reads the monthly log files that a weather station program writes\n"
  "and prints six extremes, each with the date and time at which it was\n"
  "reached: the highest and the lowest temperature, the highest average wind\n"
  "and gust, and the highest daily and yearly rain, over all years or a\n"
  "chosen year and/or month. On Linux it reads the logs of a station program\n"
  "run under Wine.")

# The zips' changelog, CHANGELOG.txt: CHANGELOG.md as plain text of at most
# 76 columns, with Notepad's line ends on Windows. Every build makes it, so
# that the native changelog test reads the same text the zips hold.
find_program(STALVIK_AWK awk)
if(NOT STALVIK_AWK)
  message(FATAL_ERROR "awk is needed to write the changelogs")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
  ${CMAKE_CURRENT_SOURCE_DIR}/cmake/changelog-text.awk)
if(WIN32)
  set(STALVIK_TEXT_EOL "\\r\\n")
else()
  set(STALVIK_TEXT_EOL "\\n")
endif()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc)
execute_process(COMMAND ${STALVIK_AWK} -v name=${PROJECT_NAME} -v eol=${STALVIK_TEXT_EOL}
    -v out=${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.txt.new
    -f ${CMAKE_CURRENT_SOURCE_DIR}/cmake/changelog-text.awk ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
  RESULT_VARIABLE STALVIK_CHANGELOG_RESULT)
if(NOT STALVIK_CHANGELOG_RESULT EQUAL 0)
  message(FATAL_ERROR "CHANGELOG.md cannot be written as CHANGELOG.txt")
endif()
configure_file(${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.txt.new doc/CHANGELOG.txt COPYONLY)
set(STALVIK_TEXT_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.txt)

# Every package folder gets a SHA256SUMS of the packages in it.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package-checksums.cmake)

if(WIN32)
  # Copies the text file $source to $target in the build folder with CR LF
  # line ends, rewriting it only when its text changes.
  function(stalvik_copy_with_crlf source target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}.new "${text}")
    configure_file(${CMAKE_CURRENT_BINARY_DIR}/${target}.new ${target} COPYONLY)
  endfunction()

  # The version resource of the executable $target, compiled by the
  # toolchain's windres. Its four-part numeric version is project()'s,
  # with missing parts 0.
  enable_language(RC)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE STALVIK_RC_COPYRIGHT REGEX "^Copyright \\(c\\) [0-9]+ ")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  if(NOT STALVIK_RC_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no \"Copyright (c) YEAR HOLDER\" line")
  endif()
  string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" STALVIK_RC_COMPANY "${STALVIK_RC_COPYRIGHT}")
  # The package summary, begun with a capital as Windows shows descriptions.
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 initial)
  string(TOUPPER "${initial}" initial)
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
  set(STALVIK_RC_DESCRIPTION "${initial}${rest}")
  set(STALVIK_RC_VERSION "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND STALVIK_RC_VERSION 0)
    else()
      list(APPEND STALVIK_RC_VERSION ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  string(JOIN "," STALVIK_RC_VERSION ${STALVIK_RC_VERSION})
  function(stalvik_version_resource target)
    set(STALVIK_RC_NAME ${target})
    configure_file(cmake/version.rc.in ${target}-version.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  endfunction()
  stalvik_version_resource(stalvik)

  # A station owner unzips and runs: the executable (linked statically, so
  # it needs nothing beside it), a README, the license and the changelog,
  # all as text files in Notepad's line ends.
  configure_file(doc/README.txt.in doc/README.txt @ONLY NEWLINE_STYLE CRLF)
  stalvik_copy_with_crlf(LICENSE doc/LICENSE.txt)
  install(TARGETS stalvik RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/README.txt ${CMAKE_CURRENT_BINARY_DIR}/doc/LICENSE.txt
    ${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  # Spelt out rather than left to CPack's guess: stalvik-VERSION-win64.zip
  # and, from the 32-bit build, stalvik-VERSION-win32.zip are the names the
  # README and the packaging test give.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  # The installed README names the version in its title. The copy is
  # replaced only when its text changes, so an install after an unchanged
  # configure finds it up to date.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
  file(READ README.md STALVIK_README)
  string(REGEX REPLACE "^# stalvik\n" "# stalvik ${PROJECT_VERSION}\n" STALVIK_README "${STALVIK_README}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md.new "${STALVIK_README}")
  configure_file(${CMAKE_CURRENT_BINARY_DIR}/doc/README.md.new doc/README.md COPYONLY)

  # Debian ships manual pages compressed with gzip -9n (no name, no time,
  # so the package is reproducible); `make install` keeps the plain page.
  find_program(STALVIK_GZIP gzip)
  if(NOT STALVIK_GZIP)
    message(FATAL_ERROR "gzip is needed to compress the manual page")
  endif()
  add_custom_command(OUTPUT doc/stalvik.1.gz
    COMMAND ${STALVIK_GZIP} -9nkf doc/stalvik.1
    DEPENDS ${STALVIK_MANUAL}
    COMMENT "Compressing the manual page")
  add_custom_target(packed_manual ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/stalvik.1.gz)

  # Debian's copyright file in its machine-readable form, made from
  # LICENSE, and its changelog, made from CHANGELOG.md and compressed as
  # the manual page is. A native package carries the one changelog as
  # changelog.gz.
  add_custom_command(OUTPUT doc/copyright
    COMMAND ${STALVIK_AWK} -v name=${PROJECT_NAME} -v contact=${CPACK_PACKAGE_CONTACT} -v out=doc/copyright
      -f ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-copyright.awk ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-copyright.awk
    COMMENT "Writing Debian's copyright file" VERBATIM)
  add_custom_command(OUTPUT doc/changelog doc/changelog.gz
    COMMAND ${STALVIK_AWK} -v package=${PROJECT_NAME} -v maintainer=${CPACK_PACKAGE_CONTACT}
      -v out=doc/changelog -f ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-changelog.awk
      ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
    COMMAND ${STALVIK_GZIP} -9nkf doc/changelog
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-changelog.awk
    COMMENT "Writing Debian's changelog" VERBATIM)
  add_custom_target(debian_documents ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright
    ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
  set(STALVIK_DEBIAN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog)

  install(TARGETS stalvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT program)
  install(FILES ${STALVIK_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
  # Only the packages take the compressed page: a full install leaves it out.
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/stalvik.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT packed_manual EXCLUDE_FROM_ALL)
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
  # Only the .deb takes Debian's forms of the license and the changelog.
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_documents EXCLUDE_FROM_ALL)
  # The packages take the program's files and the compressed page, but
  # not the plain one; the .tar.gz the license and the changelog as they
  # are, the .deb in Debian's forms (cmake/package-contents.cmake).
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};stalvik;program;/"
    "${CMAKE_BINARY_DIR};stalvik;packed_manual;/"
    "${CMAKE_BINARY_DIR};stalvik;documents;/")
  set(CPACK_STALVIK_DEB_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};stalvik;program;/"
    "${CMAKE_BINARY_DIR};stalvik;packed_manual;/"
    "${CMAKE_BINARY_DIR};stalvik;debian_documents;/")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package-contents.cmake)
  # Directories as Debian wants them whatever the umask of the build.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_GENERATOR DEB TGZ)
  # Packaged binaries go without their symbol table, as Debian's do.
  set(CPACK_STRIP_FILES ON)
  # stalvik_VERSION_amd64.deb, as Debian names packages.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # The arm64 cross build packs for arm64, not for the machine that builds
  # it, whose architecture CPack would take: stalvik_VERSION_arm64.deb and
  # stalvik-VERSION-Linux-arm64.tar.gz.
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    set(CPACK_SYSTEM_NAME Linux-arm64)
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The dependencies as dpkg-shlibdeps finds them in the binary, so that
  # they follow the toolchain instead of a hand-kept list.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
