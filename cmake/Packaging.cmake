# Install rules and the Debian package. Included from the top level because the install
# dependency switch below is read there.
include(GNUInstallDirs)

set(ORVANE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORVANE_ICON_SIZES 16 24 32 48 64 128 256)

# Rendered from the SVG at build time; the renderer runs on the build machine only.
qt_add_executable(orvane_render_icon ${ORVANE_PACKAGING_DIR}/render_icon.cpp)
target_link_libraries(orvane_render_icon PRIVATE Qt6::Gui Qt6::Svg orvane_config)
set_target_properties(orvane_render_icon PROPERTIES MACOSX_BUNDLE OFF WIN32_EXECUTABLE OFF)

set(_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(_icon_pngs "")
foreach(_size IN LISTS ORVANE_ICON_SIZES)
  list(APPEND _icon_pngs ${_icon_dir}/orvane-${_size}.png)
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_icon_dir}
  # A sanitized build must not make the build itself depend on leak checking working here.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:orvane_render_icon>
          ${ORVANE_PACKAGING_DIR}/orvane.svg ${_icon_dir} ${ORVANE_ICON_SIZES}
  DEPENDS orvane_render_icon ${ORVANE_PACKAGING_DIR}/orvane.svg
  COMMENT "Rendering the application icon")
add_custom_target(orvane_icons DEPENDS ${_icon_pngs})
add_dependencies(orvane orvane_icons)

install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORVANE_PACKAGING_DIR}/orvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANE_PACKAGING_DIR}/orvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size IN LISTS ORVANE_ICON_SIZES)
  install(FILES ${_icon_dir}/orvane-${_size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME orvane.png)
endforeach()

# Packaging needs only what is installed: do not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane <${ORVANE_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for five-digit lottery players")
set(CPACK_PACKAGE_DESCRIPTION "Live draws with a countdown, betting plans followed draw by draw, server-run
planners, trend charts, calculators and number tools. Every text of the program is Chinese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linker cannot see: the X11/Wayland platform plugins and a font for the Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
# The login token lives in the Secret Service.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-wayland")
include(CPack)
