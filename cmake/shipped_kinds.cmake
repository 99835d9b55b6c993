# The kinds of dice that ship: each dice/*.txt is a kind (see the README), copied into dice/ of
# the runtime folder beside image/, where the program reads them and the packages take them from.
file(GLOB PLOMVEX_SHIPPED_KINDS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dice/*.txt)
set(copied)
foreach(kind ${PLOMVEX_SHIPPED_KINDS})
  cmake_path(GET kind FILENAME name)
  add_custom_command(OUTPUT ${PLOMVEX_RUNTIME_DIR}/dice/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLOMVEX_RUNTIME_DIR}/dice
    COMMAND ${CMAKE_COMMAND} -E copy ${kind} ${PLOMVEX_RUNTIME_DIR}/dice/${name}
    DEPENDS ${kind} VERBATIM)
  list(APPEND copied ${PLOMVEX_RUNTIME_DIR}/dice/${name})
endforeach()
add_custom_target(plomvex_shipped_kinds ALL DEPENDS ${copied})
