"""Morvexa: Chinese word segmentation, part-of-speech tagging and keywords.

    import morvexa
    morvexa.lcut("我们今天去图书馆看书。")        # jieba's names, on a default Analyzer
    a = morvexa.Analyzer(tagset="pku")          # an engine of its own: one per thread
    a.tag("我们去看书")                          # [('我们', 'r'), ('去', 'v'), ...]

Texts are str (or UTF-8 bytes). Offsets count characters of the str, as
jieba's tokenize does. Each Analyzer has its own engine and releases the GIL
while it analyses, so threads with one Analyzer each run at once; calls on
one Analyzer from several threads take turns. User words belong to the model
directory: every Analyzer of that model sees them.
"""

import collections
import concurrent.futures
import itertools
import os
import tempfile
import threading

from . import _morvexa
from ._morvexa import ModelError, MorvexaError, TextError

__all__ = [
    "Analyzer", "Token", "Keyword", "MorvexaError", "ModelError", "TextError", "TAGSETS",
    "DEFAULT_MODEL", "cut", "lcut", "cut_for_search", "lcut_for_search", "tokenize", "tag",
    "load_userdict", "add_word", "del_word", "keywords", "enable_parallel", "disable_parallel",
]

# The shipped model, carried in the package.
DEFAULT_MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "model")
TAGSETS = ("fine", "first", "pku", "pku-first")
MODES = ("default", "search")

# One token: text[start:end] == word (character offsets); tag in the
# analyser's tag set; kind one of word, unknown, name, user, number,
# punctuation, whitespace, symbol; byte_start, byte_end in the UTF-8 text.
Token = collections.namedtuple("Token", "word tag kind start end byte_start byte_end")
Keyword = collections.namedtuple("Keyword", "word tag weight")


def _choice(value, allowed, what):
    if not isinstance(value, str):
        raise TypeError("%s must be str, not %s" % (what, type(value).__name__))
    if value not in allowed:
        raise ValueError("unknown %s %r: choose one of %s" % (what, value, ", ".join(allowed)))
    return value


class Analyzer:
    """One engine over a model directory (default: the shipped model).

    tagset: "fine" (the model's own tags), "first", "pku" or "pku-first".
    Raises ModelError when the model cannot be loaded."""

    def __init__(self, model=None, tagset="fine"):
        model = DEFAULT_MODEL if model is None else os.fspath(model)
        self.tagset = _choice(tagset, TAGSETS, "tag set")
        self._native = _morvexa.Analyzer(model, self.tagset)
        # The methods called once per line, as the native functions
        # themselves (same arguments, results and errors as the methods
        # below, which document them): a call then runs no Python code of
        # ours, the larger part of what it did holding the GIL.
        self.lcut, self.tag, self.tokenize = self._native.line_methods()

    def __repr__(self):
        return "<morvexa.Analyzer model=%r tagset=%r>" % (self._native.directory, self.tagset)

    @property
    def model(self):
        """The canonical path of the model directory."""
        return self._native.directory

    # -- analysis --------------------------------------------------------
    # The native methods check the text (str, or UTF-8 bytes) and the mode.

    def lcut(self, text, mode="default"):
        """The words of `text` (white space left out) as a list."""
        return self._native.cut(text, mode)

    def cut(self, text, mode="default"):
        """The words of `text` (white space left out), one by one."""
        return iter(self.lcut(text, mode))

    def tag(self, text):
        """(word, tag) pairs of `text`, white space left out."""
        return self._native.tag(text)

    def tokens(self, text, mode="default"):
        """Every token of `text`, white space included, as Tokens: joined in
        default mode they give the text back. Search mode adds the
        dictionary parts of long words (ordered by start, then length)."""
        return list(map(Token._make, self._native.tokens(text, mode)))

    def tokenize(self, text, mode="default"):
        """(word, start, end) of every token, as jieba's tokenize."""
        return self._native.spans(text, mode)

    def keywords(self, text, top_k=20, with_weight=False, allow_pos=None, method="tfidf"):
        """The top_k heaviest distinct words of `text` (all when top_k is
        None): words, or (word, weight) pairs with with_weight. allow_pos:
        tags (of the analyser's tag set) a keyword must have. method "tfidf"
        (term frequency x inverse document frequency in the training corpus)
        or "counts" (the engine's count weights)."""
        if top_k is not None and (not isinstance(top_k, int) or isinstance(top_k, bool) or top_k < 0):
            raise ValueError("top_k must be a non-negative int or None")
        found = self._native.keywords(text, _choice(method, ("tfidf", "counts"), "method"))
        if allow_pos is not None:
            if isinstance(allow_pos, str):
                allow_pos = (allow_pos,)
            allowed = frozenset(allow_pos)
            found = [k for k in found if k[1] in allowed]
        if top_k is not None:
            found = found[:top_k]
        if with_weight:
            return [(word, weight) for word, _, weight in found]
        return [word for word, _, _ in found]

    # -- user words (shared by every Analyzer of the model) ---------------

    def add_word(self, word, freq=None, tag=None):
        """Adds a user word (in memory). freq is accepted for jieba's sake
        and not used; tag defaults to "n". Raises MorvexaError for an empty
        word, one with white space or a character the model cannot read."""
        if not isinstance(word, str):
            raise TypeError("word must be str, not %s" % type(word).__name__)
        if freq is not None and (not isinstance(freq, int) or freq < 0):
            raise ValueError("freq must be a non-negative int or None")
        if tag is not None and not isinstance(tag, str):
            raise TypeError("tag must be str or None, not %s" % type(tag).__name__)
        self._native.add_word(word, tag or "n")

    def del_word(self, word):
        """Removes a user word; False when it was none."""
        if not isinstance(word, str):
            raise TypeError("word must be str, not %s" % type(word).__name__)
        return self._native.del_word(word)

    def load_userdict(self, f):
        """Adds the words of a file of lines "word [freq] [tag]" (UTF-8),
        given as a path or an open file (text or binary). Returns the number
        of words taken in; raises ValueError naming the malformed lines."""
        if isinstance(f, (str, bytes, os.PathLike)):
            taken, problems = self._native.load_userdict(os.fsdecode(f))
        else:
            content = f.read()
            if isinstance(content, str):
                content = content.encode("utf-8")
            with tempfile.NamedTemporaryFile(suffix=".dict") as copy:
                copy.write(content)
                copy.flush()
                taken, problems = self._native.load_userdict(copy.name)
        if problems:
            raise ValueError("user dictionary: %s (%d words taken in)" % ("; ".join(problems), taken))
        return taken


# -- jieba's module-level functions on one default Analyzer ---------------

_default = None
_default_lock = threading.Lock()


def default_analyzer():
    """The Analyzer of the module-level functions (shipped model, fine tags),
    made on first use. Threads calling it take turns: give each thread an
    Analyzer of its own to analyse at the same time."""
    global _default
    if _default is not None:
        return _default
    with _default_lock:
        if _default is None:
            _default = Analyzer()
        return _default


# -- long texts, and jieba's parallel mode with threads --------------------

_parallel = None
_parallel_lock = threading.Lock()
# The Analyzers of the threads (besides the default one), kept from one
# enable_parallel to the next: they are made, and warm up, only once.
_parallel_analyzers = []


def _cut_from(text, at):
    """The first place at or after `at` where a piece of `text` may begin:
    after a line break followed by a letter, digit or ideograph, so that a
    cut never falls in a run of white space (one token) or anywhere else the
    engine could join across. -1 when there is none."""
    at = text.find("\n", at)
    while 0 <= at < len(text) - 1:
        if text[at + 1].isalnum():
            return at + 1
        at = text.find("\n", at + 1)
    return -1


def _line_parts(text, count):
    """`text` in at most `count` pieces of about equal length, (offset,
    piece) each, cut where _cut_from allows."""
    parts, start = [], 0
    for i in range(1, count):
        cut = _cut_from(text, max(start, len(text) * i // count))
        if cut < 0:
            break
        parts.append((start, text[start:cut]))
        start = cut
    parts.append((start, text[start:]))
    return parts


# The module-level functions analyse a str of twice this many characters
# or more in pieces of about this size (cut where _line_parts may cut): one
# call on a text of 870,000 characters ran at half the speed of calls on its
# pieces (its tokens take fresh memory on every call: 14,000 page faults).
# In parallel mode the pieces are shared out among the threads.
PIECE_CHARS = 1 << 15


def _pieces(text, threads):
    """_line_parts of `text`: about PIECE_CHARS characters each, at least one per thread."""
    return _line_parts(text, max(threads, -(-len(text) // PIECE_CHARS)))


def _analyse_pieces(analyzer, method, pieces, args):
    """Analyzer.`method` of each (offset, piece), joined; spans shifted by
    the piece's offset."""
    analyse = getattr(analyzer, method)
    joined = []
    for offset, piece in pieces:
        result = analyse(piece, *args)
        if method == "tokenize" and offset:
            result = [(word, start + offset, end + offset) for word, start, end in result]
        joined += result
    return joined


class _Parallel:
    """Analyzers of the default model, one per thread of a pool. A pool
    that is replaced is not shut down: calls still running finish on it,
    and its threads end once it is collected."""

    def __init__(self, count):
        while len(_parallel_analyzers) < count - 1:
            _parallel_analyzers.append(Analyzer())
        self.analyzers = [default_analyzer()] + _parallel_analyzers[:count - 1]
        self.pool = concurrent.futures.ThreadPoolExecutor(count, thread_name_prefix="morvexa")

    def run(self, method, text, *args):
        """Analyzer.`method`(text, *args) of `text` in pieces, each thread
        taking a run of consecutive pieces: the same result as one Analyzer
        gives for the whole."""
        count = len(self.analyzers)
        pieces = _pieces(text, count)
        runs = [pieces[k * len(pieces) // count:(k + 1) * len(pieces) // count] for k in range(count)]
        futures = [self.pool.submit(_analyse_pieces, analyzer, method, run, args)
                   for analyzer, run in zip(self.analyzers, runs) if run]
        return list(itertools.chain.from_iterable(future.result() for future in futures))


def enable_parallel(processnum=None):
    """jieba's parallel mode, with threads instead of processes (analysis
    releases the GIL): from now on cut, lcut, cut_for_search,
    lcut_for_search, tokenize and tag of this module analyse the pieces of
    a long str (2 * PIECE_CHARS characters or more; cut at line breaks) on
    `processnum` threads (default: the number of CPUs), each with an
    Analyzer of its own, a run of consecutive pieces each. Results are
    those of one Analyzer."""
    if processnum is None:
        processnum = os.cpu_count() or 1
    if not isinstance(processnum, int) or isinstance(processnum, bool):
        raise TypeError("processnum must be int or None, not %s" % type(processnum).__name__)
    if processnum < 1:
        raise ValueError("processnum must be at least 1")
    global _parallel
    with _parallel_lock:
        _parallel = _Parallel(processnum)


def disable_parallel():
    """Back to analysing every text on the calling thread."""
    global _parallel
    with _parallel_lock:
        _parallel = None


def _analyse(method, text, *args):
    """default_analyzer().`method`(text, *args), a long str in pieces."""
    if not isinstance(text, str) or len(text) < 2 * PIECE_CHARS:
        return getattr(default_analyzer(), method)(text, *args)
    parallel = _parallel
    if parallel is not None:
        return parallel.run(method, text, *args)
    return _analyse_pieces(default_analyzer(), method, _pieces(text, 1), args)


def cut(sentence, cut_all=False, HMM=True):
    """The words of `sentence` one by one (cut_all and HMM accepted for
    jieba's sake; cut_all=True is search mode)."""
    return iter(lcut(sentence, cut_all))


def lcut(sentence, cut_all=False, HMM=True):
    return _analyse("lcut", sentence, "search" if cut_all else "default")


def cut_for_search(sentence, HMM=True):
    """Words and the dictionary parts of long words."""
    return iter(lcut_for_search(sentence))


def lcut_for_search(sentence, HMM=True):
    return _analyse("lcut", sentence, "search")


def tokenize(unicode_sentence, mode="default", HMM=True):
    """(word, start, end) in characters, white space included."""
    return iter(_analyse("tokenize", unicode_sentence, mode))


def tag(sentence):
    """(word, tag) pairs, as jieba.posseg.lcut gives them."""
    return _analyse("tag", sentence)


def keywords(sentence, topK=20, withWeight=False, allowPOS=None, method="tfidf"):
    return default_analyzer().keywords(sentence, topK, withWeight, allowPOS or None, method)


def load_userdict(f):
    return default_analyzer().load_userdict(f)


def add_word(word, freq=None, tag=None):
    default_analyzer().add_word(word, freq, tag)


def del_word(word):
    return default_analyzer().del_word(word)


from . import analyse  # noqa: E402  (jieba.analyse's place)
