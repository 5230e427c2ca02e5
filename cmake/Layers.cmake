# add_layer(<folder> [PUBLIC ...] [PRIVATE ...]) makes src/<folder> a library of that name.
#
# src/ itself is on no include path. Each library publishes a link to its own folder alone, so an
# include from a folder that it does not link fails to compile.
function(add_layer folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${folder} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)

    set(includes ${PROJECT_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${includes})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${includes}/${folder} SYMBOLIC)
    target_include_directories(${folder} PUBLIC ${includes})

    target_link_libraries(${folder} PUBLIC game_options ${ARGN})
    target_precompile_headers(${folder} PRIVATE ${TAMVELO_COMMON_HEADERS})
endfunction()
