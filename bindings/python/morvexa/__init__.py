"""Python binding of Morvexa, Chinese word segmentation and part-of-speech
tagging, over libmorvexa.so through ctypes.

    import morvexa
    with morvexa.Analyzer() as analyzer:
        analyzer.tag("我们今天去图书馆看书")

Texts are str in and out; the engine works on GBK, and a character GBK lacks
is analysed as '?' but comes back as itself. Offsets are character offsets
into the str that was analysed.

The library keeps one engine per process: every Analyzer shares it (and its
model, tag set and user dictionary), and calls are serialised by a lock, so
Analyzers may be used from several threads but analyse one at a time.
"""

import collections
import ctypes

from ._errors import MorvexaError
from ._native import ENGINE, WordResult, default_library, default_model_dir
from ._text import GbkText, parse_result

__all__ = ["Analyzer", "Token", "Keyword", "MorvexaError", "TAGSETS"]

# Tag set names and their numbers in the library.
TAGSETS = {"fine": 0, "first": 1, "pku": 2, "pku-first": 3}

# One analysed word. start and end are character offsets (text[start:end] ==
# word); kind: 0 ordinary, 1 user-dictionary word, 2 marked word (a
# recognised person name or a field-dictionary word).
Token = collections.namedtuple("Token", "word tag start end kind")

# One keyword: its text, its tag and its weight (heaviest first).
Keyword = collections.namedtuple("Keyword", "word tag weight")

_MAX_TAG_BYTES = 7


def _tagset_number(tagset):
    try:
        return TAGSETS[tagset]
    except (KeyError, TypeError):
        raise ValueError("unknown tag set %r; choose one of %s" % (tagset, ", ".join(TAGSETS))) from None


class Analyzer:
    """A handle on the process-wide Morvexa engine.

    model_dir: the base directory holding Configure.xml (default: the
    MORVEXA_MODEL environment variable, else the data/ directory of the
    source tree). library: the path of libmorvexa.so (default: MORVEXA_LIBRARY,
    else build*/libmorvexa.so of the source tree, else the system search path).
    quiet: silence the lines the library prints on standard output while it
    initialises.

    The first Analyzer initialises the engine; the last one to close shuts it
    down. While one is open, others must use the same model directory. The
    library writes MORVEXA_Debug.log into the current directory during
    initialisation. Raises MorvexaError when the library or the model cannot
    be loaded.
    """

    def __init__(self, model_dir=None, library=None, quiet=True):
        with ENGINE.lock:
            ENGINE.acquire(model_dir if model_dir is not None else default_model_dir(), library, quiet)
        self._open = True

    # -- lifecycle -------------------------------------------------------

    def close(self):
        """Releases this handle; the engine shuts down with the last one.
        Calling it again does nothing."""
        with ENGINE.lock:
            if self._open:
                self._open = False
                ENGINE.release()

    @property
    def closed(self):
        return not self._open

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        state = "closed" if not self._open else "model=%r" % ENGINE.model_dir
        return "<morvexa.Analyzer %s>" % state

    def _lib(self):
        """The library; the caller holds ENGINE.lock."""
        if not self._open:
            raise MorvexaError("this Analyzer is closed")
        return ENGINE.lib

    # -- analysis --------------------------------------------------------

    def _words(self, text, tagged, tagset):
        source = GbkText(text)
        with ENGINE.lock:
            lib = self._lib()
            lib.MORVEXA_SetPOSmap(_tagset_number(tagset))
            result = lib.MORVEXA_ParagraphProcess(source.data, 1 if tagged else 0)
        if result is None:
            raise MorvexaError("the Morvexa engine is not initialised")
        spans = parse_result(result, source.data, tagged)
        if spans is None:
            raise MorvexaError("cannot match the engine's result to the text: %r" % result[:200])
        words = []
        for start, end, tag in spans:
            begin, finish = source.char_span(start, end - start)
            words.append((source.text[begin:finish], tag))
        return words

    def cut(self, text):
        """The words of `text` in order; joined they give the text back
        (line breaks are words of their own)."""
        return [word for word, _ in self._words(text, False, "fine")]

    def tag(self, text, tagset="fine"):
        """(word, tag) pairs of `text`, with tags of the tag set `tagset`
        ("fine", "first", "pku" or "pku-first"). A line break has tag ''."""
        return self._words(text, True, tagset)

    def _records(self, lib, source):
        """Analyses `source` into records; the caller holds ENGINE.lock. The
        records stay the library's until its next record analysis."""
        count = ctypes.c_int(0)
        records = lib.MORVEXA_ParagraphProcessA(source.data, ctypes.byref(count))
        if not records and count.value != 0:
            raise MorvexaError("the Morvexa engine is not initialised")
        return records, count.value

    def tokens(self, text, tagset="fine"):
        """The words of `text` as Tokens with character offsets. Line breaks
        that end a sentence give no token."""
        source = GbkText(text)
        with ENGINE.lock:
            lib = self._lib()
            lib.MORVEXA_SetPOSmap(_tagset_number(tagset))
            records, count = self._records(lib, source)
            raw = [(r.start, r.length, r.tag, r.kind) for r in records[:count]]
        tokens = []
        for start, length, tag, kind in raw:
            begin, end = source.char_span(start, length)
            tokens.append(Token(text[begin:end], tag.decode("ascii", "replace"), begin, end, kind))
        return tokens

    def _keywords(self, lib, source):
        """Analyses `source` and returns its keyword records, heaviest first;
        the caller holds ENGINE.lock."""
        lib.MORVEXA_SetPOSmap(TAGSETS["fine"])
        _, count = self._records(lib, source)
        if count == 0:
            return []
        keywords = (WordResult * count)()
        written = ctypes.c_int(0)
        if not lib.MORVEXA_KeyWord(keywords, ctypes.byref(written)):
            raise MorvexaError("keyword extraction failed")
        return keywords[:max(0, min(written.value, count))]

    def keywords(self, text, top=10):
        """The `top` heaviest distinct words of `text` (all when top is None)
        as Keywords (word, tag, weight), heaviest first."""
        if top is not None and top < 0:
            raise ValueError("top must not be negative")
        source = GbkText(text)
        with ENGINE.lock:
            records = self._keywords(self._lib(), source)
            raw = [(r.start, r.length, r.tag, r.weight) for r in records[:top]]
        result = []
        for start, length, tag, weight in raw:
            begin, end = source.char_span(start, length)
            result.append(Keyword(text[begin:end], tag.decode("ascii", "replace"), weight))
        return result

    def fingerprint(self, text):
        """A signed 32-bit fingerprint of `text` computed from its keywords;
        0 for a text without words."""
        source = GbkText(text)
        with ENGINE.lock:
            lib = self._lib()
            lib.MORVEXA_SetPOSmap(TAGSETS["fine"])
            self._records(lib, source)
            return int(lib.MORVEXA_FingerPrint())

    # -- user dictionary -------------------------------------------------

    def add_user_word(self, word, tag="n"):
        """Adds `word` with `tag` to the user dictionary of the process (kept
        in memory; the model's files are not changed). Raises ValueError for
        an empty word, one holding white space or a character GBK lacks, or
        a tag longer than 7 bytes."""
        if not isinstance(word, str) or not word or any(c.isspace() for c in word) or "\x00" in word:
            raise ValueError("a user word must be a non-empty str without white space")
        if not isinstance(tag, str) or not tag or not tag.isascii() or any(c.isspace() or c == "\x00" for c in tag):
            raise ValueError("a user word's tag must be a non-empty ASCII str without white space")
        if len(tag) > _MAX_TAG_BYTES:
            raise ValueError("a user word's tag holds at most %d characters" % _MAX_TAG_BYTES)
        try:
            encoded = word.encode("gbk")
        except UnicodeEncodeError:
            raise ValueError("the user word %r holds a character GBK lacks" % word) from None
        with ENGINE.lock:
            if not self._lib().MORVEXA_AddUserWord(encoded + b" " + tag.encode("ascii")):
                raise MorvexaError("the user word %r was not added" % word)

    def delete_user_word(self, word):
        """Removes `word` from the user dictionary; returns its user word id,
        or -1 when it is not a user word."""
        if not isinstance(word, str):
            raise TypeError("word must be str, not %s" % type(word).__name__)
        try:
            encoded = word.encode("gbk")
        except UnicodeEncodeError:
            return -1  # never added: add_user_word refuses such words
        if not encoded or b"\x00" in encoded:
            return -1
        with ENGINE.lock:
            return int(self._lib().MORVEXA_DelUsrWord(encoded))
