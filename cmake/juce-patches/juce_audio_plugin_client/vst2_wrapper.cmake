# Fixes to JUCE 7.0.5's VST2 wrapper (VST/juce_VST_Wrapper.cpp).
