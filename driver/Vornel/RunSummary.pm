package Vornel::RunSummary;
# The run's counts as one JSON object (--summary-json FILE): what the
# extractor read, what the joiner joined, flagged, flipped and weeded (from
# the counts file the joiner writes when QBT_summary names one), how many
# database rows the run changed, the exit status and the time each step took.
# Every field is described in the README.
use strict;
use warnings;
use File::Basename ();
use File::Temp ();
use JSON::PP ();
use POSIX qw(strftime);
use Time::HiRes ();
use Vornel::SqliteFile qw(sqlite_source);

sub new {
    my ($class) = @_;
    return bless { started => Time::HiRes::time(), steps => [], fields => {} }, $class;
}

# Runs $code as the step $name and records how long it took.
sub time_step {
    my ($self, $name, $code) = @_;
    my $from = Time::HiRes::time();
    my @result = $code->();
    push @{ $self->{steps} }, { step => $name, seconds => round(Time::HiRes::time() - $from, 3) };
    return wantarray ? @result : $result[0];
}

sub set { my ($self, $name, $value) = @_; $self->{fields}{$name} = $value }

# A warning the run gave, as one line without the program's name.
sub add_warning { my ($self, $text) = @_; push @{ $self->{fields}{warnings} }, $text }

sub round {
    my ($value, $places) = @_;
    return 0 + sprintf("%.${places}f", $value);
}

# The joiner's counts file: "name=value" lines.
sub read_joiner_counts {
    my ($self, $file) = @_;
    open(my $in, '<', $file) or return;
    my %count;
    while (my $line = <$in>) {
        $count{$1} = 0 + $2 if $line =~ /^(\w+)=(-?\d+)\s*$/;
    }
    close($in);
    $self->{joiner} = \%count;
}

# Rows of the database after the run that were not there before (new or
# changed), and rows before that are not there after (deleted or changed),
# counted over every table against the copy taken before the run.
sub count_database_changes {
    my ($self, $before, $after) = @_;
    return unless defined $before && ($before eq ':memory:' || -f $before) && defined $after && -f $after;
    require DBI;
    # Through sqlite_source: a path may hold ";" or "=".
    my $dbh = DBI->connect(sqlite_source($after, 'ro'), '', '',
                           { RaiseError => 0, PrintError => 0, AutoCommit => 1 })
        or return;
    my $ok = eval {
        $dbh->do('ATTACH DATABASE ? AS before', undef, $before) or die;
        my $tables = $dbh->selectcol_arrayref(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'") or die;
        my ($new, $gone) = (0, 0);
        for my $table (@$tables) {
            (my $q = $table) =~ s/"/""/g;
            my ($in_before) = $dbh->selectrow_array(
                "SELECT count(*) FROM before.sqlite_master WHERE type = 'table' AND name = ?", undef, $table);
            if (!$in_before) {
                $new += ($dbh->selectrow_array(qq{SELECT count(*) FROM main."$q"}))[0] // 0;
                next;
            }
            my ($n) = $dbh->selectrow_array(
                qq{SELECT count(*) FROM (SELECT * FROM main."$q" EXCEPT SELECT * FROM before."$q")});
            my ($g) = $dbh->selectrow_array(
                qq{SELECT count(*) FROM (SELECT * FROM before."$q" EXCEPT SELECT * FROM main."$q")});
            die unless defined $n && defined $g;
            ($new, $gone) = ($new + $n, $gone + $g);
        }
        $self->{database_rows} = { new_or_changed => $new, gone_or_changed => $gone };
        1;
    };
    $dbh->disconnect;
    return $ok;
}

# The summary as a Perl structure; $status is the driver's exit status.
sub as_data {
    my ($self, $status) = @_;
    my $f = $self->{fields};
    my $j = $self->{joiner};
    my %data = (
        status => $status & 255,
        completed => ($f->{completed} ? JSON::PP::true : JSON::PP::false),
        failed_step => $f->{failed_step},
        message => $f->{message},
        # The one-line reason of a failure, as the driver said it on stderr.
        reason => $f->{reason},
        warnings => $f->{warnings} // [],
        command => $f->{command},
        version => $f->{version},
        design_file => $f->{design_file},
        database => $f->{database},
        started => strftime('%Y-%m-%dT%H:%M:%S%z', localtime($self->{started})),
        seconds => round(Time::HiRes::time() - $self->{started}, 3),
        steps => $self->{steps},
        extractor => defined $f->{point_records}
            ? { program => $f->{extractor}, point_records => 0 + $f->{point_records},
                elements_identified => int($f->{point_records} / 2) }
            : undef,
        database_rows => $self->{database_rows},
    );
    if ($j) {
        my $pick = sub { return { map { $_ => $j->{$_} // 0 } @_ } };
        $data{joiner_status} = $j->{status};
        $data{joined} = $pick->(qw(segments_joined point_elements elements_written elements_deleted
                                  chains_written shapes_written complex_chains_written));
        $data{flags} = $pick->(qw(dangling_ends multi_joins overshoots multi_values level_changes style_changes
                                 weight_changes color_changes class_changes join_points multiple_nodes zingers));
        $data{flips} = $pick->(qw(dangle_flips id_flips value_flips));
        $data{labels_and_ids} = $pick->(qw(labels_placed line_ids_updated node_ids_updated etak_moves));
        my $weeding = $pick->(qw(weed_mode vertices_in vertices_out zero_length_cords zero_length_lines));
        my $in = $weeding->{vertices_in};
        $weeding->{reduced_percent} = $in > 0 ? round(($in - $weeding->{vertices_out}) * 100 / $in, 1) : undef;
        $data{weeding} = $weeding;
    }
    return \%data;
}

# Writes the summary to $file, replacing it in one step: through a new file
# of a random name beside it (File::Temp: O_EXCL, never through a link),
# renamed over it. Returns an error text or undef.
sub write_to {
    my ($self, $file, $status) = @_;
    my $json = JSON::PP->new->canonical->pretty->encode($self->as_data($status));
    my ($out, $tmp) = eval {
        File::Temp::tempfile('.' . File::Basename::basename($file) . '.XXXXXXXX',
                             DIR => File::Basename::dirname($file), UNLINK => 0)
    };
    return "cannot write $file: " . ($@ =~ s/ at .* line \d+.*//sr) unless $out;
    my $written = (print {$out} $json) && close($out);
    my $error = $!;
    if ($written) {
        my $umask = umask;
        chmod(0666 & ~$umask, $tmp);
        return undef if rename($tmp, $file);
        $error = $!;
    }
    unlink $tmp;
    return "cannot write $file: $error";
}

1;
