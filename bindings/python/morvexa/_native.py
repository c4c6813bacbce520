"""ctypes declarations of libmorvexa and the one process-wide engine.

The library's C functions share one engine per process and are not safe to
call concurrently, so every call goes through ENGINE.lock. The engine is
initialised when the first Analyzer opens and shut down when the last closes.
"""

import ctypes
import ctypes.util
import glob
import os
import re
import sys
import threading

from ._errors import MorvexaError

# bindings/python/morvexa -> the source tree's root
_SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
_LIBRARY_NAME = "libmorvexa.so"
_DEBUG_LOG = "MORVEXA_Debug.log"


class WordResult(ctypes.Structure):
    """One 32-byte analysis or keyword record; offsets and lengths in bytes."""

    _fields_ = [
        ("start", ctypes.c_int32),
        ("length", ctypes.c_int32),
        ("tag", ctypes.c_char * 8),
        ("tagIndex", ctypes.c_int32),
        ("wordId", ctypes.c_int32),
        ("kind", ctypes.c_int32),
        ("weight", ctypes.c_int32),
    ]


assert ctypes.sizeof(WordResult) == 32


def default_model_dir():
    """MORVEXA_MODEL, else the data/ directory of the source tree."""
    return os.environ.get("MORVEXA_MODEL") or os.path.join(_SOURCE_ROOT, "data")


def default_library():
    """MORVEXA_LIBRARY, else a build directory of the source tree, else the
    system's search path. None when nothing is found."""
    env = os.environ.get("MORVEXA_LIBRARY")
    if env:
        return env
    preferred = os.path.join(_SOURCE_ROOT, "build", _LIBRARY_NAME)
    if os.path.isfile(preferred):
        return preferred
    # Any other build directory (build-release, build-debug, ...): the newest.
    found = [p for p in glob.glob(os.path.join(_SOURCE_ROOT, "build*", _LIBRARY_NAME)) if os.path.isfile(p)]
    if found:
        return max(found, key=os.path.getmtime)
    return ctypes.util.find_library("morvexa")


def _declare(lib):
    c_int_p = ctypes.POINTER(ctypes.c_int)
    records_p = ctypes.POINTER(WordResult)
    signatures = {
        "MORVEXA_Init": (ctypes.c_bool, [ctypes.c_char_p]),
        "MORVEXA_Exit": (ctypes.c_bool, []),
        "MORVEXA_ParagraphProcess": (ctypes.c_char_p, [ctypes.c_char_p, ctypes.c_int]),
        "MORVEXA_ParagraphProcessA": (records_p, [ctypes.c_char_p, c_int_p]),
        "MORVEXA_AddUserWord": (ctypes.c_int, [ctypes.c_char_p]),
        "MORVEXA_DelUsrWord": (ctypes.c_int, [ctypes.c_char_p]),
        "MORVEXA_KeyWord": (ctypes.c_int, [records_p, c_int_p]),
        "MORVEXA_FingerPrint": (ctypes.c_int, []),
        "MORVEXA_SetPOSmap": (ctypes.c_int, [ctypes.c_int]),
    }
    for name, (restype, argtypes) in signatures.items():
        try:
            fn = getattr(lib, name)
        except AttributeError:
            raise MorvexaError("%s does not export %s" % (lib._name, name)) from None
        fn.restype = restype
        fn.argtypes = argtypes


def _load_library(path):
    if not path:
        raise MorvexaError(
            "cannot find %s: build the library (cmake --build build --target morvexa) "
            "or set MORVEXA_LIBRARY to its path" % _LIBRARY_NAME)
    try:
        lib = ctypes.CDLL(path)
    except OSError as err:
        raise MorvexaError("cannot load the Morvexa library %s: %s" % (path, err)) from None
    _declare(lib)
    return lib


class _QuietStdout:
    """Sends what the C library prints on file descriptor 1 to /dev/null.

    MORVEXA_Init prints progress lines on standard output. Output of other
    threads written to descriptor 1 meanwhile is dropped too."""

    def __enter__(self):
        self.saved = None
        try:
            sys.stdout.flush()
        except (AttributeError, ValueError, OSError):
            pass
        try:
            self.saved = os.dup(1)
            devnull = os.open(os.devnull, os.O_WRONLY)
        except OSError:
            if self.saved is not None:
                os.close(self.saved)
                self.saved = None
            return self
        os.dup2(devnull, 1)
        os.close(devnull)
        return self

    def __exit__(self, *exc):
        if self.saved is None:
            return False
        try:
            ctypes.CDLL(None).fflush(None)
        except (OSError, AttributeError):
            pass
        os.dup2(self.saved, 1)
        os.close(self.saved)
        return False


def _init_failure_details(model_dir):
    """What can be said about a failed initialisation: the complaints of the
    debug log the library writes into the current directory, or a hint."""
    if not os.access(os.getcwd(), os.W_OK):
        return "; the library needs a writable current directory for %s" % _DEBUG_LOG
    try:
        with open(os.path.join(os.getcwd(), _DEBUG_LOG), "rb") as f:
            lines = f.read().decode("gbk", "replace").splitlines()
    except OSError:
        lines = []
    problems = [line.strip() for line in lines if "annot" in line]
    if problems:
        return "; %s says: %s" % (_DEBUG_LOG, " | ".join(problems[-3:]))
    try:
        with open(os.path.join(model_dir, "Configure.xml"), "rb") as f:
            found = re.search(rb"<DataPath>\s*([^<]*?)\s*</DataPath>", f.read())
    except OSError:
        found = None
    if found:
        data_dir = os.path.join(model_dir, os.fsdecode(found.group(1)))
        if not os.path.isdir(data_dir):
            return "; its data directory %s does not exist" % data_dir
        return "; a model file in %s is missing or damaged" % data_dir
    return ""


class _Engine:
    """The process-wide engine: the loaded library, the model it was
    initialised from and the number of open Analyzers using it."""

    def __init__(self):
        self.lock = threading.RLock()
        self.lib = None
        self.library_path = None
        self.model_dir = None
        self.users = 0

    def acquire(self, model_dir, library, quiet):
        """Registers one more user, initialising on the first. Caller holds
        the lock."""
        model_dir = os.path.realpath(os.fspath(model_dir))
        if self.lib is None:
            path = library if library is not None else default_library()
            self.lib = _load_library(path)
            self.library_path = path
        elif library is not None and os.path.realpath(library) != os.path.realpath(self.library_path):
            # A shared library cannot be unloaded reliably: one per process.
            raise MorvexaError("this process already uses the Morvexa library %s" % self.library_path)
        if self.users > 0:
            if model_dir != self.model_dir:
                raise MorvexaError(
                    "the Morvexa engine of this process is already initialised from %s; "
                    "close every Analyzer before using the model %s" % (self.model_dir, model_dir))
            self.users += 1
            return
        if not os.path.isfile(os.path.join(model_dir, "Configure.xml")):
            raise MorvexaError("%s is not a Morvexa model directory (it has no Configure.xml)" % model_dir)
        if quiet:
            with _QuietStdout():
                ok = self.lib.MORVEXA_Init(os.fsencode(model_dir))
        else:
            ok = self.lib.MORVEXA_Init(os.fsencode(model_dir))
        if not ok:
            self.lib.MORVEXA_Exit()  # releases whatever was loaded before the failure
            raise MorvexaError("cannot load the Morvexa model from %s%s" % (model_dir, _init_failure_details(model_dir)))
        self.model_dir = model_dir
        self.users = 1

    def release(self):
        """Drops one user, shutting the engine down after the last. Caller
        holds the lock."""
        self.users -= 1
        if self.users == 0:
            self.lib.MORVEXA_Exit()
            self.model_dir = None


ENGINE = _Engine()
