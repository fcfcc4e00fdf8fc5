# The web edition: one folder, site/, that opens from the disk or from any
# static web host. The program's script carries its WebAssembly inside, as
# a browser fetches no separate file from file://; xterm.js comes from
# web/node_modules, which `npm ci --prefix web` installs from the lockfile.
set(web_source ${PROJECT_SOURCE_DIR}/web)
set(site ${PROJECT_BINARY_DIR}/site)
set(xterm_files
    ${web_source}/node_modules/@xterm/xterm/lib/xterm.js
    ${web_source}/node_modules/@xterm/xterm/css/xterm.css
    ${web_source}/node_modules/@xterm/addon-fit/lib/addon-fit.js)
foreach(file IN LISTS xterm_files)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run `npm ci --prefix web` first")
  endif()
endforeach()

# The program waits on the page for a line or a key with its stack set
# aside (ASYNCIFY).
#
# Only the program's own functions, and the library's templates made of
# them (std::function's calls between the menus), are ever on the stack
# when it waits: the rest of the C++ library never calls back into the
# program. Left to assume that any call through a pointer may wait,
# ASYNCIFY would instrument the libraries' other such calls too and make
# the WebAssembly, which the browser decodes and compiles before the first
# menu, 1.2 times as large (1.6 while the C++ streams were in it); so calls
# through pointers are taken not to wait except in the functions whose
# names hold the program's namespace.
# Optimised for size (-Oz) for the same reason: the program's arithmetic is
# too small for speed to show. Without emscripten's file system: the program
# keeps its file in the page's store and writes to the page itself, and the
# file system's script would be two thirds of the program's, all read and
# run before the first menu.
set_target_properties(loomledger PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(loomledger PRIVATE
  -Oz -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1
  "-sASYNCIFY_ADD=main,*loomledger::*"
  -sSINGLE_FILE=1 -sENVIRONMENT=web -sFILESYSTEM=0
  "SHELL:--pre-js ${web_source}/program_hooks.js" "SHELL:--pre-js ${web_source}/program_start.js")
set_property(TARGET loomledger APPEND PROPERTY LINK_DEPENDS ${web_source}/program_hooks.js
                                                             ${web_source}/program_start.js)

# That rule holds only while every function on the stack during a wait is
# so named, which nothing checks as the program is built for the page. The
# `web-assertions` preset builds it, and its unit tests, with emscripten's
# run-time checks: a wait through a function ASYNCIFY left alone then stops
# the program at that very wait with a message ("unreachable"), where the
# page built without them goes on until the program takes its stack up
# again, and fails only then, if at all. CI plays whole sessions in it.
option(LOOMLEDGER_WEB_ASSERTIONS "Build the web edition with emscripten's run-time checks" OFF)
if(LOOMLEDGER_WEB_ASSERTIONS)
  # The program's target is made already; the unit tests' comes after.
  target_link_options(loomledger PRIVATE -sASSERTIONS)
  add_link_options(-sASSERTIONS)
endif()

set(copied)
function(copy_to_site file name)
  add_custom_command(OUTPUT ${site}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${site}/${name}
                     DEPENDS ${file} VERBATIM)
  set(copied ${copied} ${site}/${name} PARENT_SCOPE)
endfunction()
foreach(file IN ITEMS ${web_source}/index.html ${web_source}/terminal_options.js
                     ${web_source}/line_discipline.js ${web_source}/loomledger_page.js ${xterm_files}
                     ${web_source}/manifest.webmanifest ${web_source}/icon-192.png
                     ${web_source}/icon-512.png)
  get_filename_component(name ${file} NAME)
  copy_to_site(${file} ${name})
endforeach()
# xterm.js's licence asks for its notice wherever it goes.
copy_to_site(${web_source}/node_modules/@xterm/xterm/LICENSE xterm-LICENSE.txt)
copy_to_site(${web_source}/node_modules/@xterm/addon-fit/LICENSE addon-fit-LICENSE.txt)

# The service worker keeps every other file of the folder, the program's
# included.
set(kept)
foreach(file IN LISTS copied)
  get_filename_component(name ${file} NAME)
  list(APPEND kept ${name})
endforeach()
list(APPEND kept loomledger.js)
list(SORT kept)
string(JOIN "|" kept_names ${kept})
add_custom_command(OUTPUT ${site}/service_worker.js
                   COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_source}/service_worker.js.in -DSITE=${site}
                           -DVERSION=${PROJECT_VERSION} "-DFILES=${kept_names}"
                           -P ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
                   DEPENDS ${copied} loomledger ${web_source}/service_worker.js.in
                           ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake VERBATIM)
add_custom_target(web_site ALL DEPENDS ${copied} ${site}/service_worker.js)
