package Vornel::PgDatabase;
# A run's database on a PostgreSQL server, for the driver. The database name
# is a connection URI (postgresql://... or postgres://...). The design host
# that serves the joiner keeps all of a run's database changes in one
# transaction. When the driver names a commit journal (MS_DBCOMMIT), the
# host commits it only when the joiner completed its work, and first
# records the transaction's id there; the driver then asks the server what
# became of that transaction (transaction_status), so that the design file
# is kept or put back to agree with the database, after a crash too. A host
# that dies before its commit leaves nothing: the server rolls its work back.
# No server setting is needed.
#
# Runs of earlier versions left their changes in a prepared transaction
# (two-phase commit) that the driver committed; a marker of such a run is
# still finished by finish_prepared_transaction.
use strict;
use warnings;
use Digest::SHA qw(sha1_hex);
use Exporter qw(import);
use Time::HiRes ();

our @EXPORT_OK = qw(is_postgres_name connect_postgres is_transaction_of finish_prepared_transaction
                    transaction_status lock_node_numbers);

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

# What became of transaction $id (as pg_current_xact_id writes it):
# 'committed', 'aborted', or 'in progress' while its backend is still at
# work; waits up to $patience seconds (default 30) for one in progress to
# end, as a host that was stopped in its commit ends it. Dies when the
# server cannot be asked or no longer knows the transaction, so that nothing
# is decided on a guess.
sub transaction_status {
    my ($uri, $id, $patience) = @_;
    die "the commit record names no transaction id but '$id'\n" unless $id =~ /^\d+$/;
    my $dbh = connect_postgres($uri);
    my $deadline = Time::HiRes::time() + ($patience // 30);
    my ($status, $error);
    while (1) {
        my $row = $dbh->selectrow_arrayref('SELECT pg_xact_status(?::xid8)', undef, $id);
        if (!$row) {
            $error = "cannot ask the server about transaction $id: " . $dbh->errstr . "\n";
            last;
        }
        $status = $row->[0];
        if (!defined $status) {
            $error = "the server no longer knows transaction $id\n";
            last;
        }
        last if $status ne 'in progress' || Time::HiRes::time() > $deadline;
        Time::HiRes::sleep(0.1);
    }
    $dbh->disconnect;
    die $error if $error;
    return $status;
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
