package Vornel::StatusMeaning;
# What the exit status of each tool of the chain means, in words, as a shell
# sees it (the status modulo 256: -1 is 255, 1000 is 232, -999 is 25). The
# tools keep their statuses; the driver adds these words when one fails.
use strict;
use warnings;

my $UNREADABLE_CHAIN = 'a component of a complex chain could not be read: the design file is damaged there';

# pellax ends with 97 for a -v value it refuses and for a complex chain it
# cannot read; the run's options tell which.
sub pellax_97 {
    my (@options) = @_;
    no warnings 'numeric';
    for my $i (0 .. $#options - 1) {
        next unless $options[$i] eq '-v';
        my $value = $options[$i + 1];
        return 'the -v value is not 1 to 101' unless $value =~ /^\s*[+-]?\d+/ && $value >= 1 && $value <= 101;
    }
    return $UNREADABLE_CHAIN;
}

my %MEANING = (
    pellax => {
        255 => 'the usage text was printed (-h)',
        25  => 'an argument does not begin with "-"',
        5   => 'the design file could not be opened',
        6   => 'the design file could not be scanned to its end',
        7   => 'a deleted element was returned by the scan',
        9   => 'the design file\'s dimension (NDICES) could not be read',
        11  => 'the design file\'s master units (EU.MU) could not be read',
        12  => 'the design file\'s units of resolution (EU.UOR) could not be read',
        66  => 'a part of a B-spline could not be read',
        97  => \&pellax_97,
    },
    quillet => {
        255 => 'the usage text was printed (-h)',
        25  => 'an argument does not begin with "-"',
        157 => 'node options need a design file (-F)',
        1   => 'the element list file could not be opened',
        2   => 'the element list file\'s selection could not be set',
        3   => 'a variable the driver sets is missing',
        4   => 'the element list file names no design file, or is empty',
        5   => 'the design file could not be opened',
        6   => 'an element the list names could not be read',
        7   => 'the list names a deleted element',
        9   => 'the design file\'s dimension (NDICES) could not be read',
        11  => 'the design file\'s master units (EU.MU) could not be read',
        12  => 'the design file\'s units of resolution (EU.UOR) could not be read',
        13  => 'the point list file could not be written',
        97  => $UNREADABLE_CHAIN,
    },
    sorvik => {
        100 => 'it was not given exactly two files',
        99  => 'the point list file could not be opened',
        98  => 'the sorted point list file could not be opened',
        97  => 'the sorted point list file could not be written',
    },
    vornel => {
        255 => 'options that cannot run together, a value not among its choices, or the usage text (-h)',
        254 => '-ID_N2L and -ID_L2N cannot run together',
        1   => 'an argument stands where an option was expected',
        2   => 'the -L level is above 63',
        3   => 'an unknown option, or a value the option refuses',
        4   => 'a variable the driver sets is missing',
        5   => '-BD without -B intervals, or no memory for the point table',
        7   => '-strict: a warning about the options stopped the run',
        8   => 'the design file could not be opened, or is read-only',
        9   => 'the design file\'s graphic group or dimension could not be read',
        10  => 'the design file\'s dimension differs from the run\'s (QBT_segdim)',
        11  => 'the design file\'s master units (EU.MU) could not be read',
        12  => 'the design file\'s units of resolution (EU.UOR) could not be read',
        13  => 'the sorted point list could not be opened',
        14  => 'the sorted point list is shorter than the extractor said',
        15  => 'an element could not be read or was deleted during the walk',
        16  => 'the far end of an element was not found (line pass)',
        17  => 'an element could not be read or was deleted during the walk',
        18  => 'the far end of an element was not found (ring pass)',
        19  => 'an element could not be read or was deleted during the walk',
        20  => '2-D weeding of a 3-D file (add -W3), or an element deleted during the walk',
        21  => 'an element could not be read or was deleted during the walk',
        22  => 'an element could not be read or was deleted during the walk',
        23  => 'an element could not be read or was deleted during the walk',
        24  => 'the design file\'s global origin (GOXUOR) could not be read',
        25  => 'the design file\'s global origin (GOYUOR) could not be read',
        26  => 'the design file\'s global origin (GOZUOR) could not be read',
        29  => 'an element could not be read or was deleted during the walk',
        79  => 'the -label size is 0 or less',
        87  => 'the database could not be attached',
        97  => $UNREADABLE_CHAIN,
        88  => 'the database could not be selected (DB-Define)',
        89  => 'a table\'s columns could not be listed',
        90  => 'a column an option names is not in its table',
        92  => 'a database write was refused: the run is put back',
        101 => 'the -XY slope option is not 1 to 4',
        111 => 'the slope-break intervals are out of order or missing',
        199 => 'the design file could not be written',
        232 => 'the label limit (-m) was reached',
    },
);

# The words for $tool's status $status in a run with @options, or undef
# when the status has none.
sub meaning {
    my ($tool, $status, @options) = @_;
    my $table = $MEANING{$tool} or return undef;
    my $words = $table->{$status & 255};
    return ref $words ? $words->(@options) : $words;
}

1;
