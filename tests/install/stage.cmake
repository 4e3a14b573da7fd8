# Installs the whole build into a fresh staging folder, as a packager would:
#   cmake -DBUILD_DIR=<build> -DSTAGE=<folder> -P stage.cmake
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install into ${STAGE} failed: ${result}")
endif()
