"""What both peer readers share: the file's language driver byte and the
text form of a value (text with its line ends shown as \\n, dates in ISO
form, anything else with repr())."""


def language_driver(path):
    with open(path, 'rb') as f:
        return f.read(32)[29]


def show(value):
    if isinstance(value, str):
        return value.replace('\r\n', '\\n')
    if hasattr(value, 'isoformat'):
        return value.isoformat()
    return repr(value)
