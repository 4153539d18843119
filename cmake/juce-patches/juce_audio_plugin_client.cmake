# Fixes to JUCE 7.0.5's plug-in wrappers, applied by cmake/PatchedJuce.cmake:
# what each wrapper takes from the host unchecked (why: see each file).
include(${CMAKE_CURRENT_LIST_DIR}/juce_audio_plugin_client/vst3_wrapper.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/juce_audio_plugin_client/vst2_wrapper.cmake)
