# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Windows: the icon and version resources, and a folder that runs as it is:
# kavrelo.exe with Qt's libraries and the plugins it uses, the MinGW runtime,
# and the licences, installed with `cmake --install BUILD --prefix DIR`.
configure_file(packaging/windows/kavrelo.rc.in ${PROJECT_BINARY_DIR}/kavrelo.rc @ONLY)
target_sources(kavrelo PRIVATE ${PROJECT_BINARY_DIR}/kavrelo.rc)

install(TARGETS kavrelo RUNTIME DESTINATION .)

get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_qt_bin ${_qt_core_dll} DIRECTORY)
get_filename_component(_qt_prefix ${_qt_bin} DIRECTORY)
install(FILES ${_qt_bin}/Qt6Core.dll ${_qt_bin}/Qt6Gui.dll ${_qt_bin}/Qt6Widgets.dll DESTINATION .)
install(FILES ${_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${_qt_prefix}/plugins/imageformats/qgif.dll ${_qt_prefix}/plugins/imageformats/qico.dll
    DESTINATION imageformats)

foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
        message(FATAL_ERROR "the MinGW runtime ${dll} was not found")
    endif()
    install(FILES ${_path} DESTINATION .)
endforeach()

install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES packaging/windows/THIRD-PARTY.txt DESTINATION .)
install(DIRECTORY ${_qt_prefix}/licenses/ DESTINATION licenses/qt)
