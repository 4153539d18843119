# Fixes to JUCE 7.0.5's juce_gui_basics, applied by cmake/PatchedJuce.cmake.
