#pragma once

// Common root of the FX unit and the effect nodes. Holds nothing and has no
// virtual functions; it only marks the processing classes of this plug-in.
class QvProcBase
{
};
