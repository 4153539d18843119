# Fixes to JUCE 7.0.5's VST3 wrapper (VST3/juce_VST3_Wrapper.cpp).
