"""GBK conversion, byte/character offsets and parsing of the result string."""

import bisect

# Characters the engine writes with neither tag nor space (sentence ends).
_LINE_BREAK_BYTES = frozenset(b"\r\n")


class GbkText:
    """A str and its GBK bytes, with byte offsets mapped to character offsets.

    A character GBK lacks (and NUL, which would end the C string) becomes one
    '?' byte, so every character stays one or two bytes and offsets align."""

    def __init__(self, text):
        if not isinstance(text, str):
            raise TypeError("text must be str, not %s" % type(text).__name__)
        self.text = text
        if text.isascii() and "\x00" not in text:
            self.data = text.encode("ascii")
            self._starts = None  # byte offset == character offset
            return
        parts = []
        starts = []
        offset = 0
        for ch in text:
            try:
                b = ch.encode("gbk") if ch != "\x00" else b"?"
            except UnicodeEncodeError:
                b = b"?"
            parts.append(b)
            starts.append(offset)
            offset += len(b)
        self.data = b"".join(parts)
        self._starts = starts

    def char_offset(self, byte_offset):
        """The index of the character holding `byte_offset`; len(text) at or
        past the end."""
        if self._starts is None:
            return min(max(byte_offset, 0), len(self.text))
        if byte_offset >= len(self.data):
            return len(self.text)
        return max(bisect.bisect_right(self._starts, byte_offset) - 1, 0)

    def char_span(self, start, length):
        """Character [start, end) of a byte range; a range that ends inside a
        character takes in the whole character."""
        begin = self.char_offset(start)
        end_byte = start + length
        end = self.char_offset(end_byte)
        if end < len(self.text) and self._starts is not None and self._starts[end] < end_byte:
            end += 1
        return begin, max(end, begin)


def _is_tag(name):
    return all(0x21 <= c < 0x7F and c != 0x2F for c in name)


def parse_result(result, data, tagged):
    """Splits the engine's result string into (start, end, tag) byte ranges of
    `data`, the text that was analysed.

    The string holds every word's bytes in text order, each followed by
    "/tag " (tagged) or " " (untagged), except line breaks, which stand alone.
    Words may hold '/' or be a space themselves, so the string is matched
    against the text; the tag of a line break is ''. Returns None when the
    string cannot be matched."""
    words = []
    # Depth-first search over (result index, text index), shortest word first;
    # each stack entry holds the next word length to try from that state.
    stack = [(0, 0, 1)]
    failed = set()
    while stack:
        i, pos, length = stack.pop()
        # Every entry left on the stack stands for one word on the way here.
        del words[len(stack):]
        if pos == len(data) and i == len(result):
            return words
        found = None
        while pos + length <= len(data) and i + length <= len(result) and \
                result[i + length - 1] == data[pos + length - 1]:
            j = i + length
            nxt = None
            if tagged and result[j:j + 1] == b"/":
                space = result.find(b" ", j + 1)
                if space >= 0 and _is_tag(result[j + 1:space]):
                    nxt = (space + 1, pos + length, result[j + 1:space].decode("ascii"))
            elif not tagged and result[j:j + 1] == b" ":
                nxt = (j + 1, pos + length, None)
            if nxt is not None and (nxt[0], nxt[1]) not in failed:
                found = nxt
                break
            word = data[pos:pos + length]
            crlf_split = word.endswith(b"\r") and data[pos + length:pos + length + 1] == b"\n"
            if all(c in _LINE_BREAK_BYTES for c in word) and not crlf_split and (j, pos + length) not in failed:
                found = (j, pos + length, "")
                break
            length += 1
        if found is None:
            failed.add((i, pos))
            continue
        stack.append((i, pos, length + 1))
        words.append((pos, found[1], found[2]))
        stack.append((found[0], found[1], 1))
    return None
