# Debian 12's scikit-rf 0.15 still names numpy's aliases that numpy 1.24
# removed; they meant the built-in types.
import numpy

for _name, _type in (("complex", complex), ("float", float), ("int", int)):
    if _name not in numpy.__dict__:
        setattr(numpy, _name, _type)

import skrf  # noqa: E402,F401
