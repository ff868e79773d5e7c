# Installation in the usual Linux desktop places, and a Debian package.
include(GNUInstallDirs)

set(KAVRELO_APP_ID org.kavrelo.Kavrelo)
target_compile_definitions(kavrelo PRIVATE KAVRELO_APP_ID="${KAVRELO_APP_ID}")

install(TARGETS kavrelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
install(FILES packaging/${KAVRELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${KAVRELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 32 48 64 128 256)
    install(FILES packaging/icons/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${KAVRELO_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrelo)
set(CPACK_PACKAGE_VENDOR "The Kavrelo developers")
set(CPACK_PACKAGE_CONTACT "The Kavrelo developers <developers@kavrelo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill for simplifying square roots, with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION "Kavrelo shows one whole number at a time under a large radical sign,\
 to be written in simplified form. Its Japanese interface is set in very large type.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
include(CPack)
