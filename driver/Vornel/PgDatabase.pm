package Vornel::PgDatabase;
# A run's database on a PostgreSQL server, for the driver. The database name
# is a connection URI (postgresql://... or postgres://...). The design host
# that serves the joiner keeps all of a run's database changes in one
# transaction; when the driver names it (MS_DBPREPARE), the host prepares it
# (two-phase commit) when the joiner is done, and the driver commits it at
# the run's own commit or rolls it back when the run is put back, so that
# the design file and the database always agree. A host that dies leaves no
# prepared transaction: the server rolls its work back.
use strict;
use warnings;
use Digest::SHA qw(sha1_hex);
use Exporter qw(import);
use Time::HiRes ();

our @EXPORT_OK = qw(is_postgres_name connect_postgres transaction_name is_transaction_of prepared_transaction_exists
                    finish_prepared_transaction lock_node_numbers);

sub is_postgres_name {
    my ($name) = @_;
    return defined $name && $name =~ m{^postgres(?:ql)?://};
}

# A DBI handle on the database the URI names; dies with the server's words.
sub connect_postgres {
    my ($uri) = @_;
    require DBI;
    my $dbh = DBI->connect("dbi:Pg:$uri", '', '',
                           { RaiseError => 0, PrintError => 0, AutoCommit => 1, pg_server_prepare => 0 });
    return $dbh if $dbh;
    (my $error = DBI->errstr // 'unknown error') =~ s/\s+$//;
    die "cannot connect to $uri: $error\n";
}

# The name of a run's prepared transaction: the design file it belongs to,
# the driver and the time, so that no two runs share one.
sub transaction_name {
    my ($design) = @_;
    return sprintf('vornel_%s_%d_%d', substr(sha1_hex($design), 0, 16), $$, int(Time::HiRes::time() * 1000));
}

# Whether $name is the name of a run's prepared transaction on $design.
sub is_transaction_of {
    my ($name, $design) = @_;
    return $name =~ /^vornel_([0-9a-f]{16})_\d+_\d+$/ && $1 eq substr(sha1_hex($design), 0, 16);
}

sub prepared_transaction_exists {
    my ($dbh, $name) = @_;
    my ($found) = $dbh->selectrow_array('SELECT count(*) FROM pg_prepared_xacts WHERE gid = ?', undef, $name);
    die "cannot read the prepared transactions: " . $dbh->errstr . "\n" unless defined $found;
    return $found > 0;
}

# Commits ($how 'COMMIT') or rolls back ('ROLLBACK') the prepared
# transaction $name. Returns 1 when it was there, 0 when there is none (it
# was never prepared, or is finished already); dies when the server cannot
# be asked, so that the step is tried again later.
sub finish_prepared_transaction {
    my ($uri, $name, $how) = @_;
    my $dbh = connect_postgres($uri);
    my $present = eval { prepared_transaction_exists($dbh, $name) };
    my $error = $@;
    if ($present) {
        $dbh->do("$how PREPARED " . $dbh->quote($name))
            or $error = lc($how) . " of the run's database changes failed: " . $dbh->errstr . "\n";
    }
    $dbh->disconnect;
    die $error if $error;
    return $present ? 1 : 0;
}

# Holds the node numbers of entity $entity for this driver: new node rows
# are numbered by the driver's reading of the catalog, so two runs placing
# nodes in one table take turns from that reading to their commit. Waits,
# calling $between every half second (the interrupt check); returns the
# handle that holds the lock while it is connected.
sub lock_node_numbers {
    my ($uri, $entity, $between) = @_;
    my $dbh = connect_postgres($uri);
    # The lock's two keys: 'vorn' and the entity number.
    while (1) {
        my ($taken) = $dbh->selectrow_array('SELECT pg_try_advisory_lock(1987015278, ?)', undef, $entity);
        die "cannot lock the node numbers of entity $entity: " . $dbh->errstr . "\n" unless defined $taken;
        return $dbh if $taken;
        $between->() if $between;
        Time::HiRes::sleep(0.5);
    }
}

1;
