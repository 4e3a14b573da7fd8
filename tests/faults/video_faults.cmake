# The faults around the replay's --video, where this build makes videos.
get_property(video GLOBAL PROPERTY TTT_VIDEO)
if(video)
    ttt_test(video_faults_tests
        SOURCES video_faults_test.cpp ${PROJECT_SOURCE_DIR}/tests/e2e/support/process.cpp
        REPLAY
        PROPERTIES TIMEOUT 600)
    target_include_directories(video_faults_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(video_faults_tests PRIVATE
        TTT_VIDEO_MODULE="$<TARGET_FILE:tictactoe-video>"
        TTT_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/e2e/lsan.supp")
endif()
