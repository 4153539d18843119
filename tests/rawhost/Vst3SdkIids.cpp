// The interface ids and the reference-count helpers of the VST3 interfaces the
// raw hosts use, defined once for the test program (the SDK leaves them to one
// source file of each binary).
#include <pluginterfaces/base/funknown.cpp>
#include <pluginterfaces/base/coreiids.cpp>
#include <public.sdk/source/vst/vstinitiids.cpp>
