"""Exceptions of the Morvexa binding."""


class MorvexaError(RuntimeError):
    """The library or its model cannot be loaded, or the engine failed."""
