#include "core/Vst3StateFraming.h"

#include <cstdint>
#include <cstring>

namespace Vst3StateFraming
{
    namespace
    {
        using Bytes = const unsigned char*;

        std::uint32_t bigEndian32 (Bytes p) noexcept
        {
            return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3];
        }

        std::uint32_t littleEndian32 (Bytes p) noexcept
        {
            return (std::uint32_t) p[3] << 24 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[1] << 8 | p[0];
        }

        std::uint64_t littleEndian64 (Bytes p) noexcept
        {
            return (std::uint64_t) littleEndian32 (p + 4) << 32 | littleEndian32 (p);
        }

        bool startsWith (Bytes p, std::size_t size, const char* tag) noexcept
        {
            return size >= 4 && std::memcmp (p, tag, 4) == 0;
        }

        // What the wrapper writes after the plug-in's own state: eight zero
        // bytes, a small tree holding its bypass flag, the tree's size as a
        // 64-bit number, then the identifier.
        constexpr char trailerId[] = "JUCEPrivateData";
        constexpr std::size_t trailerIdLength = sizeof (trailerId) - 1;
        constexpr std::size_t maxPrivateDataBytes = 256;

        bool isPrivateDataSafe (Bytes p, std::size_t size) noexcept
        {
            // The tree reader allocates and loops by the counts the tree
            // declares; the wrapper's own tree is its name, one property
            // ("Bypass", a boolean) and no children.
            const std::size_t nameLength = trailerIdLength + 1;

            if (size < nameLength || std::memcmp (p, trailerId, nameLength) != 0)
                return false;

            // Property count 1, "Bypass", a value of one byte: a boolean marker
            // (2 true, 3 false); then a child count of 0.
            static constexpr unsigned char bypassProperty[] = { 1, 1, 'B', 'y', 'p', 'a', 's', 's', 0, 1, 1 };
            constexpr std::size_t propertyBytes = sizeof (bypassProperty);
            p += nameLength;
            size -= nameLength;

            return size == propertyBytes + 2
                && std::memcmp (p, bypassProperty, propertyBytes) == 0
                && (p[propertyBytes] == 2 || p[propertyBytes] == 3)
                && p[propertyBytes + 1] == 0;
        }

        bool isTrailerSafe (Bytes p, std::size_t size) noexcept
        {
            if (size < trailerIdLength + sizeof (std::uint64_t))
                return true;   // too short for a trailer: the wrapper passes it on whole

            // The wrapper reads the last bytes as UTF-8, a lead byte's
            // continuation included; a state ends in plain ASCII.
            for (std::size_t i = size - trailerIdLength; i < size; ++i)
                if (p[i] >= 0x80)
                    return false;

            if (std::memcmp (p + size - trailerIdLength, trailerId, trailerIdLength) != 0)
                return true;

            const auto privateBytes = littleEndian64 (p + size - trailerIdLength - sizeof (std::uint64_t));
            const auto framing = trailerIdLength + 2 * sizeof (std::uint64_t);

            if (privateBytes > maxPrivateDataBytes || privateBytes + framing > size)
                return false;

            const auto privateStart = size - trailerIdLength - sizeof (std::uint64_t) - (std::size_t) privateBytes;
            return privateBytes == 0 || isPrivateDataSafe (p + privateStart, (std::size_t) privateBytes);
        }

        // A "CcnK" bank: a 160-byte header whose last field is the chunk's
        // size (a signed number to the wrapper), then the chunk.
        constexpr std::size_t bankHeaderBytes = 160;

        bool isBankSafe (Bytes p, std::size_t size) noexcept
        {
            if (size < bankHeaderBytes)
                return false;

            const auto declared = (std::int32_t) bigEndian32 (p + bankHeaderBytes - 4);

            if (declared < 0)
                return false;

            const auto available = size - bankHeaderBytes;
            const auto chunkBytes = (std::size_t) declared < available ? (std::size_t) declared : available;
            return isTrailerSafe (p + bankHeaderBytes, chunkBytes);
        }

        // "VstW", the header's remaining length (8), version, bypass, then the bank.
        bool isVstWSafe (Bytes p, std::size_t size) noexcept
        {
            if (size < 12)
                return false;

            const auto headerBytes = (std::uint64_t) bigEndian32 (p + 4) + 8;

            if (headerBytes > size || headerBytes > 0x7fffffff)
                return false;

            return isBankSafe (p + headerBytes, size - (std::size_t) headerBytes);
        }

        // A ".vstpreset" file: a 48-byte header whose offset 40 points at a
        // "List" of 20-byte entries; each "Comp" entry's data is a VstW block.
        bool isPresetFileSafe (Bytes p, std::size_t size) noexcept
        {
            if (size < 48)
                return isTrailerSafe (p, size);   // the wrapper takes it as plain state

            const auto listOffset = (std::int32_t) littleEndian32 (p + 40);

            if (listOffset < 0 || (std::uint64_t) listOffset + 8 > size)
                return false;

            const auto entries = (std::int32_t) littleEndian32 (p + listOffset + 4);

            for (std::int64_t i = 0; i < entries; ++i)
            {
                const auto entry = (std::uint64_t) listOffset + 8 + 20 * (std::uint64_t) i;

                if (entry + 20 > size)
                    return isTrailerSafe (p, size);   // the wrapper gives up and takes it as plain state

                if (std::memcmp (p + entry, "Comp", 4) != 0)
                    continue;

                const auto offset = (std::int64_t) littleEndian64 (p + entry + 4);
                const auto length = (std::int64_t) littleEndian64 (p + entry + 12);

                if (offset < 0 || length < 0 || length > 0x7fffffff || (std::uint64_t) offset + (std::uint64_t) length > size)
                    return false;

                if (! isVstWSafe (p + offset, (std::size_t) length))
                    return false;
            }

            return true;
        }
    }

    bool isSafe (const void* data, std::size_t size) noexcept
    {
        if (data == nullptr || size > maxStateBytes)
            return false;

        const auto* p = static_cast<Bytes> (data);

        if (startsWith (p, size, "VstW")) return isVstWSafe (p, size);
        if (startsWith (p, size, "CcnK")) return isBankSafe (p, size);
        if (startsWith (p, size, "VST3")) return isPresetFileSafe (p, size);

        return isTrailerSafe (p, size);
    }
}
