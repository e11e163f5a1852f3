# Third-party libraries, all from Debian's packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus Svg)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# The crash export's ZIP archive.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Desktop entries of installed applications, read and launched through GIO's desktop app info.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-ewmh xcb-icccm xcb-randr xcb-xtest xcb-xinput xcb-xfixes xcb-xkb xcb-res xcb-composite xcb-render xcb-image xcb-shm xcb-shape xkbcommon-x11)
if(ULV_TESTS OR ULV_BENCH)
  find_package(GTest REQUIRED)
endif()
if(ULV_TESTS)
  # The toolkit's own test clicks and waits, for widgets under test on a real display.
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
