#!/usr/bin/python3
"""Runs Debian's Orca screen reader, unchanged, for a test to hear: no speech server is started
(Orca still writes each thing it would say to its debug log, as a SPEECH OUTPUT line), and the
log is written a line at a time, so every utterance can be read as soon as it is made. It keeps
to its own test's buses: it neither looks for nor disturbs Orcas of other sessions of the same
user (Orca's launcher refuses to start beside one, finding it by its process name).
usage: orca-run.py --debug-file=PATH.log"""

import builtins
import sys

_open = builtins.open


def _open_log_by_line(file, mode="r", *args, **kwargs):
    if (mode == "w" and isinstance(file, str) and file.endswith(".log") and not args
            and "buffering" not in kwargs):
        return _open(file, mode, buffering=1)
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_log_by_line

import orca.speech  # noqa: E402

orca.speech._initSpeechServer = lambda *args, **kwargs: None
sys.argv[0] = "/usr/bin/orca"
with _open("/usr/bin/orca") as launcher:
    source = launcher.read()
launcher_globals = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
exec(compile(source, "/usr/bin/orca", "exec"), launcher_globals)
launcher_globals["otherOrcas"] = lambda: []
launcher_globals["setProcessName"] = lambda name: None
sys.exit(launcher_globals["main"]())
