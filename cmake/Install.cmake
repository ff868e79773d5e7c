# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Installation in the usual Linux desktop places, and a Debian package.
include(GNUInstallDirs)

set(KAVRELO_MAINTAINER "Kavrelo packager <packager@example.org>"
    CACHE STRING "Maintainer of the Debian package, as: name <address>")

# KAVRELO_RELEASE_DATE (YYYY-MM-DD) as RFC 2822, for the changelog.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _date "${KAVRELO_RELEASE_DATE}")
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
set(_y ${_year})
set(_m ${_month})
if(_m LESS 3)
    math(EXPR _y "${_y} - 1")
    math(EXPR _m "${_m} + 12")
endif()
# Zeller's congruence: 0 = Saturday.
math(EXPR _weekday "(${_day} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET _weekdays ${_weekday} _weekday_name)
math(EXPR _month_index "${_month} - 1")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _months ${_month_index} _month_name)
set(KAVRELO_RELEASE_DATE_RFC2822 "${_weekday_name}, ${_day} ${_month_name} ${_year} 00:00:00 +0000")

set(_packaging ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/${KAVRELO_APP_ID}.metainfo.xml.in ${_packaging}/${KAVRELO_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/kavrelo.1.in ${_packaging}/kavrelo.1 @ONLY)
configure_file(packaging/changelog.in ${_packaging}/changelog @ONLY)
add_custom_command(OUTPUT ${_packaging}/kavrelo.1.gz ${_packaging}/changelog.gz
    COMMAND gzip -9n -c kavrelo.1 > kavrelo.1.gz
    COMMAND gzip -9n -c changelog > changelog.gz
    DEPENDS ${_packaging}/kavrelo.1 ${_packaging}/changelog
    WORKING_DIRECTORY ${_packaging}
    VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${_packaging}/kavrelo.1.gz ${_packaging}/changelog.gz)

install(TARGETS kavrelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
install(FILES packaging/${KAVRELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${KAVRELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 32 48 64 128 256)
    install(FILES packaging/icons/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${KAVRELO_APP_ID}.png)
endforeach()
install(FILES ${_packaging}/kavrelo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${_packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavrelo)
# Only a lintian that validates AppStream metadata knows the overridden tag;
# an older one calls an override of it an error.
if(EXISTS /usr/share/lintian/tags/a/appstream-metadata-validation-failed.tag)
    install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME kavrelo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrelo)
set(CPACK_PACKAGE_VENDOR "The Kavrelo developers")
set(CPACK_PACKAGE_CONTACT "${KAVRELO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KAVRELO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill for simplifying square roots, with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION "Kavrelo shows one whole number at a time under a large radical sign,
to be written in simplified form (72 as 6 times the root of 2). Its one
window has a Japanese interface set in very large type, for a class in front
of a projector or a student at a laptop.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
# Sessions with Wayland only (Weston, kiosks) need Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
